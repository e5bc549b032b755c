/*
 * Decides whether an image can go with a question, from the chosen model and the account's list of
 * models, and words the refusal. Both public functions rest on the same lookup, so the hint under
 * the drop zone and the outcome of a drop agree.
 */
#include "Core/NotesCollab/ImageEtModele.h"

namespace {

const ImageEtModele::Modele* trouver(const QString& id, const QList<ImageEtModele::Modele>& modeles) {
    for (const auto& m : modeles)
        if (m.id == id)
            return &m;
    // Null for an unknown id, which litLesImages then treats as a model that does not read images.
    // A found pointer aims into the caller's list and lasts no longer than that list's element.
    return nullptr;
}

bool litLesImages(const QString& id, const QList<ImageEtModele::Modele>& modeles) {
    const auto* m = trouver(id, modeles);
    return m && m->vision;
}

QString nom(const QString& id, const QList<ImageEtModele::Modele>& modeles) {
    if (const auto* m = trouver(id, modeles); m && !m->name.isEmpty())
        return m->name;
    return id.isEmpty() ? QStringLiteral("Ce modèle") : id;
}

}  // namespace

ImageEtModele::Sort ImageEtModele::sort(const QString& modele, const QList<Modele>& modeles) {
    // The default Sort is `joindre` with empty texts.
    if (litLesImages(modele, modeles))
        return {};
    const QString n = nom(modele, modeles);
    // The first vision model in list order is proposed: with A (no vision), B and C (both vision),
    // choosing A yields B, whose id goes into `vers`.
    for (const auto& m : modeles)
        if (m.vision && m.id != modele)
            return {Sort::Cas::proposer, n + QStringLiteral(" ne lit pas les images. L'image n'a pas été jointe."),
                    QStringLiteral("Passer sur ") + (m.name.isEmpty() ? m.id : m.name), m.id};
    return {Sort::Cas::refuser,
            n + QStringLiteral(" ne lit pas les images, et aucun modèle de votre compte ne les lit. L'image n'a pas "
                               "été jointe."),
            {},
            {}};
}

std::optional<QString> ImageEtModele::precisionDeLaZoneDeDepot(const QString& modele, const QList<Modele>& modeles) {
    if (litLesImages(modele, modeles))
        return std::nullopt;
    return QStringLiteral("Les images ne seront pas lues par ") + nom(modele, modeles) +
           QStringLiteral(". Les documents restent acceptés.");
}
