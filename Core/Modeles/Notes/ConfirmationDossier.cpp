#include "Core/Modeles/Notes/ConfirmationDossier.h"

#include "Core/Modeles/Texte/Hachage.h"

namespace {

const QString definitivement = QStringLiteral("Elles seront supprimées avec lui, définitivement.");

QString titreDeSuppression(const QString& nom) {
    return QStringLiteral("Supprimer « ") + nom + QStringLiteral(" » ?");
}

}  // namespace

size_t qHash(const ConfirmationDossier& c, size_t graine) {
    return Hachage::champs(graine, c.titre, c.description, c.avecNotes);
}

size_t qHash(const DossierASupprimer& d, size_t graine) {
    return qHash(d.demande, Hachage::champs(graine, d.id, d.nom));
}

ConfirmationDossier confirmationSuppressionDossier(const QString& nom, qint64 vus, bool toutCharge) {
    if (vus < 1) {
        if (toutCharge)
            return {titreDeSuppression(nom), QStringLiteral("Ce dossier est vide."), false};
        return {titreDeSuppression(nom),
                QStringLiteral("Toutes les notes qu'il contient seront supprimées avec lui, définitivement."), true};
    }
    const QString description = QStringLiteral("Ce dossier contient ") +
                                (toutCharge ? QString() : QStringLiteral("au moins ")) + QString::number(vus) +
                                QStringLiteral(" note") + (vus == 1 ? QString() : QStringLiteral("s")) +
                                QStringLiteral(". ") + definitivement;
    return {titreDeSuppression(nom), description, true};
}

ConfirmationDossier confirmationDossierPlein(const QString& nom, const std::optional<QString>& phraseDuServeur) {
    QString phrase = phraseDuServeur ? phraseDuServeur->trimmed() : QString();
    if (phrase.isEmpty())
        phrase = QStringLiteral("Ce dossier contient des notes.");
    return {titreDeSuppression(nom), phrase + u' ' + definitivement, true};
}

ConfirmationNote confirmationSuppressionNote(const QString& titre, qint64 sousPages) {
    QString t = titre.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("Sans titre");
    if (sousPages < 1)
        return {titreDeSuppression(t), QStringLiteral("La note et son contenu sont supprimés définitivement."),
                QStringLiteral("Supprimer"), std::nullopt};
    const bool une = sousPages == 1;
    const QString n = QString::number(sousPages);
    const QString d = une ? QStringLiteral("sa sous-page") : QStringLiteral("ses ") + n + QStringLiteral(" sous-pages");
    const QString description =
        QStringLiteral("Cette page contient ") +
        (une ? QStringLiteral("une sous-page") : n + QStringLiteral(" sous-pages")) +
        QStringLiteral(". Supprimée seule, ") +
        (une ? QStringLiteral("elle reste et revient") : QStringLiteral("elles restent et reviennent")) +
        QStringLiteral(" dans la liste de vos notes. Avec ") + d +
        QStringLiteral(", tout est supprimé définitivement, sous-pages comprises.");
    return {titreDeSuppression(t), description, QStringLiteral("Supprimer la page seule"),
            QStringLiteral("Supprimer avec ") + d};
}
