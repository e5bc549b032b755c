/*
 * Builds the "+" menu in two steps: `depuis` takes a snapshot of counts and labels from the
 * thread's settings and the session, then `lignes` turns that snapshot into rows. The rows depend
 * on the snapshot alone, so it must be taken again when the settings or the session change.
 */
#include "MenuPlus.h"

#include "Core/FilDeDiscussion/ReglagesDeSaisie.h"
#include "Core/Session/Session.h"

MenuPlus MenuPlus::depuis(const ReglagesDeSaisie& reglages, const Session& session, qint64 niveau) {
    MenuPlus m;
    const QList<NiveauVue> niveaux = session.niveaux();
    // With no levels, `reflexion` stays absent and the first sheet row is titled "Modèle".
    if (!niveaux.isEmpty())
        m.reflexion = Niveaux::libelle(niveaux, niveau);
    const auto& boot = session.boot();
    // Before the boot data arrives the total is 0 while the checked count is kept, so two checked
    // bases read "2/0".
    m.bases = {reglages.basesCochees.size(), boot ? boot->resources.kb.size() : 0};
    m.connexions = {reglages.connexionsCochees.size(), boot ? boot->resources.connections.size() : 0};
    m.boites = {reglages.boitesCochees.size(), boot ? boot->resources.mailboxes.size() : 0};
    if (boot && boot->resources.compte)
        m.compte = Compte{boot->resources.compte->libelle, reglages.servicesCoches.size(),
                          boot->resources.compte->services.size()};
    return m;
}

QString MenuPlus::nombre(std::pair<qsizetype, qsizetype> n) {
    return QString::number(n.first) + u'/' + QString::number(n.second);
}

QList<MenuPlus::Ligne> MenuPlus::lignes() const {
    using A = Ligne::Action;
    using F = FeuilleDuComposeur;
    QList<Ligne> l;
    // The image and document rows carry `F::modele` only to fill the field: read `feuille` only
    // when the action is `feuille`.
    l << Ligne{Picto::image, QStringLiteral("Ajouter une image"), std::nullopt, false, A::image, F::modele, false};
    l << Ligne{Picto::document, QStringLiteral("Joindre un document"), std::nullopt, false, A::document, F::modele,
               false};
    l << Ligne{Picto::etincelle, reflexion ? QStringLiteral("Réflexion") : QStringLiteral("Modèle"), reflexion, true,
               A::feuille, F::modele, true};
    l << Ligne{Picto::couches, QStringLiteral("Bases de connaissance"), nombre(bases), true, A::feuille, F::bases,
               false};
    l << Ligne{Picto::prise, QStringLiteral("Connecteurs"), nombre(connexions), true, A::feuille, F::connecteurs,
               false};
    // The offered total decides, not the checked count: {0, 3} shows "0/3", {1, 0} shows no row.
    if (boites.second > 0)
        l << Ligne{Picto::enveloppe, QStringLiteral("Boîtes mail"), nombre(boites), true, A::feuille, F::boites,
                   false};
    // An account without services keeps its row but loses the count, rather than reading "0/0".
    if (compte)
        l << Ligne{Picto::cle, compte->libelle,
                   compte->offerts > 0 ? std::optional(MenuPlus::nombre({compte->coches, compte->offerts}))
                                       : std::nullopt,
                   true, A::feuille, F::compte, false};
    return l;
}
