/*
 * Shows the settings of one discussion: what the assistant uses, whether writes go out without
 * confirmation, and the rename and move actions. The panel keeps no copy of these settings;
 * remplir reads them from the thread and the session and builds the whole content anew. Toggles
 * call the thread, and its signals, like the session's, lead back to remplir through a zero-delay
 * timer. Rows that lead to another sheet close this one first, and callbacks hold guarded pointers
 * because they can run after the panel or the thread has gone.
 */
#include "UI/MessageVue/ReglagesDeLaDiscussion.h"

#include "Core/ActionsDAgent/LectureDeCarte.h"
#include "Core/Issue.h"
#include "Core/Session/Serveur.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

// A missing title and an empty one are treated alike: the general sentence stands alone, without
// empty quotation marks.
QString ReglagesDeLaDiscussion::description(const std::optional<ConversationDetail>& detail) {
    if (detail && detail->title && !detail->title->isEmpty())
        return QStringLiteral("« ") + *detail->title + QStringLiteral(" ». ") + toutDeSuite;
    return toutDeSuite;
}

// With 2 of 5 ticked this gives "2 sur 5"; with none, "Aucune, 3 disponibles" in the feminine or
// "Aucun, 1 disponible" in the masculine. The plural starts at two, as French requires.
QString ReglagesDeLaDiscussion::compte(qsizetype n, qsizetype total, bool feminin) {
    if (n != 0)
        return QString::number(n) + QStringLiteral(" sur ") + QString::number(total);
    return (feminin ? QStringLiteral("Aucune") : QStringLiteral("Aucun")) + QStringLiteral(", ") +
           QString::number(total) + QStringLiteral(" disponible") + (total >= 2 ? QStringLiteral("s") : QString());
}

// The organisation's rule is tested first because it overrides the discussion's own setting: with
// orgImpose and autoConfirm both true, the text speaks of mandatory human approval.
QString ReglagesDeLaDiscussion::aideDeLApplication(const EtatDesActions& a) {
    if (a.orgImpose)
        return QStringLiteral("Votre organisation exige une relecture humaine.");
    if (a.autoConfirm)
        return QStringLiteral(
            "Les envois et modifications partent sans vous être soumis, sauf suppressions, remplacements et "
            "connecteurs.");
    return QStringLiteral(
        "Chaque envoi ou modification vous est soumis avant de partir. Suppressions, remplacements et connecteurs "
        "le restent toujours.");
}

// Raw values that match no known category are dropped, so a new one from elsewhere does not
// produce a card without a title. The order received is kept. Under the organisation's rule the
// list is empty, which removes the whole group from the panel.
QList<CategorieDAction> ReglagesDeLaDiscussion::categoriesMontrees(const EtatDesActions& a) {
    QList<CategorieDAction> l;
    if (a.orgImpose)
        return l;
    for (const QString& brut : a.autoConfirmCategories)
        if (const auto c = CategoriesDAction::depuis(brut))
            l << *c;
    return l;
}

Picto ReglagesDeLaDiscussion::pictoDe(CategorieDAction c) {
    // Le pictogramme de la catégorie, celui des cartes d'action.
    return LectureDeCarte::pictogramme(c);
}

// There is no default case, so a compiler that checks enum switches can point out a category added
// without a title. The final return covers a value outside the enum.
QString ReglagesDeLaDiscussion::titreDe(CategorieDAction c) {
    switch (c) {
    case CategorieDAction::note:
        return QStringLiteral("Notes");
    case CategorieDAction::noteAjout:
        return QStringLiteral("Ajouts aux notes");
    case CategorieDAction::message:
        return QStringLiteral("Messages");
    case CategorieDAction::agenda:
        return QStringLiteral("Agenda");
    case CategorieDAction::fichiers:
        return QStringLiteral("Fichiers");
    case CategorieDAction::base:
        return QStringLiteral("Bases de connaissance");
    case CategorieDAction::connecteur:
        return QStringLiteral("Connecteurs");
    }
    return {};
}

ReglagesDeLaDiscussion::ReglagesDeLaDiscussion(FilDeDiscussion* fil, Session* session, Gestes gestes,
                                               QWidget* parent)
    : QWidget(parent), fil_(fil), session_(session), gestes_(std::move(gestes)) {
    setObjectName(QStringLiteral("reglagesDeLaDiscussion"));
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    remplir();
    // Relue après coup : une bascule qui change le fil ne perd pas sa carte sous elle.
    auto* plusTard = new QTimer(this);
    // Several signals emitted in a row restart the same timer and end in a single rebuild once
    // control returns to the event loop.
    plusTard->setSingleShot(true);
    plusTard->setInterval(0);
    connect(plusTard, &QTimer::timeout, this, &ReglagesDeLaDiscussion::remplir);
    // The loop works because the three signals share one signature, and so one pointer type; a
    // signal with other parameters needs its own connect. qOverload picks the start without
    // arguments, which uses the zero interval set above.
    if (fil_)
        for (auto signal :
             {&FilDeDiscussion::detailChange, &FilDeDiscussion::reglagesChange, &FilDeDiscussion::actionsChangees})
            connect(fil_, signal, plusTard, qOverload<>(&QTimer::start));
    if (session_)
        connect(session_, &Session::bootChange, plusTard, qOverload<>(&QTimer::start));
}

void ReglagesDeLaDiscussion::remplir() {
    // The old content may hold the very toggle whose handler is still running, so its destruction
    // is left to the event loop. What is built below hangs on the new contenu_ rather than on the
    // panel; otherwise leftovers would pile up at each rebuild.
    if (contenu_)
        contenu_->deleteLater();
    contenu_ = new QWidget(this);
    auto* pile = new QVBoxLayout(contenu_);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(20);
    pile_->addWidget(contenu_);
    // Without a thread the panel keeps an empty content widget, so the next pass still has
    // something to replace.
    if (!fil_)
        return;
    const std::optional<ConversationDetail>& detail = fil_->detail();
    const ReglagesDeSaisie& r = fil_->reglages();
    const Session::OptionBoot boot = session_ ? session_->boot() : std::nullopt;

    QPointer<ReglagesDeLaDiscussion> moi(this);
    // Une autre feuille prend la place de celle-ci.
    const auto ouvrir = [moi](FeuilleDeDiscussion f) -> std::function<void()> {
        if (!moi || !moi->gestes_.ouvrir)
            return {};
        return [moi, f] {
            if (!moi)
                return;
            // The gesture is copied out before the sheet closes, because closing may take the
            // panel, and gestes_ with it.
            auto ouvrir = moi->gestes_.ouvrir;
            Feuilles::fermer(moi);
            ouvrir(f);
        };
    };

    // 1. Ce que l'assistant utilise.
    auto* utilise = new GroupeDeFeuille(QStringLiteral("Ce que l'assistant utilise"), std::nullopt, std::nullopt, true,
                                        contenu_);
    // Separators go between rows, not before the first, whichever optional rows follow.
    bool premiere = true;
    const auto ligne = [&](Picto picto, const QString& libelle, std::optional<QString> valeur,
                           std::optional<LigneReglage::Lien> lien, std::function<void()> action) {
        if (!premiere)
            utilise->ajouter(new Separateur);
        premiere = false;
        auto* l = new LigneReglage(picto, libelle, std::move(valeur), false, std::move(lien), std::move(action));
        l->setObjectName(libelle);
        utilise->ajouter(l);
    };
    // The choice made in the settings wins over the model recorded in the detail. If neither
    // exists, nomModele receives an empty optional and decides what to show.
    const std::optional<QString> modele = r.modele ? r.modele : (detail ? detail->model : std::nullopt);
    ligne(Picto::etincelle, QStringLiteral("Modèle"), session_ ? session_->nomModele(modele) : QString(), std::nullopt,
          ouvrir(FeuilleDeDiscussion::modele));
    if (const auto reflexion = fil_->reflexion())
        ligne(Picto::etincelle, QStringLiteral("Réflexion"), *reflexion, std::nullopt,
              ouvrir(FeuilleDeDiscussion::modele));
    // The row depends on what the session offers, not on what is ticked: five bases with none
    // ticked still give a row, "Aucune, 5 disponibles". Without a session there is no boot data,
    // and the row is left out.
    if (boot && !boot->resources.kb.isEmpty())
        ligne(Picto::couches, QStringLiteral("Bases de connaissance"),
              compte(r.basesCochees.size(), boot->resources.kb.size(), true), std::nullopt,
              ouvrir(FeuilleDeDiscussion::bases));
    if (boot && !boot->resources.connections.isEmpty()) {
        ligne(Picto::prise, QStringLiteral("Connecteurs"),
              compte(r.connexionsCochees.size(), boot->resources.connections.size(), false), std::nullopt,
              ouvrir(FeuilleDeDiscussion::connecteurs));
    } else {
        // With no connector to offer, or no boot data yet, the row carries a link instead of a
        // count. Unlike the other rows, it leaves the sheet open.
        LigneReglage::Lien lien{QStringLiteral("Connecter un outil"), [moi] {
                                    if (!moi || !moi->gestes_.ouvrirLien)
                                        return;
                                    // The address is read at the click, so it follows the server
                                    // in use at that moment. The slash test keeps a base path
                                    // intact: "/app" and "/app/" both give
                                    // "/app/portal/integrations", and an empty path gives
                                    // "/portal/integrations".
                                    QUrl adresse = Serveur::actuel();
                                    QString chemin = adresse.path();
                                    if (!chemin.endsWith(u'/'))
                                        chemin += u'/';
                                    adresse.setPath(chemin + QStringLiteral("portal/integrations"));
                                    moi->gestes_.ouvrirLien(adresse);
                                }};
        ligne(Picto::prise, QStringLiteral("Connecteurs"), std::nullopt, lien, {});
    }
    if (boot && !boot->resources.mailboxes.isEmpty())
        ligne(Picto::enveloppe, QStringLiteral("Boîtes mail"),
              compte(r.boitesCochees.size(), boot->resources.mailboxes.size(), true), std::nullopt,
              ouvrir(FeuilleDeDiscussion::boites));
    pile->addWidget(utilise);

    // Until the detail is there, the panel stops at the first group; confirmation, categories and
    // actions on the discussion wait for the rebuild that detailChange triggers.
    if (!detail) {
        pile->addStretch(1);
        return;
    }
    const EtatDesActions& a = fil_->actions();
    QPointer<FilDeDiscussion> fil = fil_;

    // 2. L'application sans confirmation.
    auto* application = new CarteBascule(Picto::bouclier, QStringLiteral("Appliquer les écritures sans confirmation"),
                                         aideDeLApplication(a), a.autoConfirm && !a.orgImpose, true, a.orgImpose,
                                         [fil](bool actif) {
                                             if (fil)
                                                 lancerEnFond(fil->reglerConfirmationAuto(actif));
                                         },
                                         contenu_);
    application->setObjectName(QStringLiteral("applicationSansConfirmation"));
    pile->addWidget(application);

    // 3. Les catégories appliquées sans demander.
    if (const QList<CategorieDAction> categories = categoriesMontrees(a); !categories.isEmpty()) {
        auto* groupe = new GroupeDeFeuille(
            QStringLiteral("Appliqué sans vous demander"),
            QStringLiteral("Dans cette discussion. Désactivez pour que ces écritures vous soient de nouveau soumises."),
            std::nullopt, false, contenu_);
        groupe->setObjectName(QStringLiteral("appliqueSansDemander"));
        for (const CategorieDAction c : categories) {
            auto* carte = new CarteBascule(pictoDe(c), titreDe(c), std::nullopt, true, true, false, [fil, c](bool actif) {
                if (fil)
                    lancerEnFond(fil->reglerCategorie(c, actif));
            });
            carte->setObjectName(CategoriesDAction::valeurBrute(c));
            groupe->ajouter(carte);
        }
        pile->addWidget(groupe);
    }

    // 4. Renommer, déplacer.
    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    // The sheet closes before the gesture runs, so whatever the gesture opens does not compete
    // with this one. The gesture is held by the button itself and does not go through gestes_ at
    // the click.
    const auto bouton = [&](const QString& titre, Picto picto, std::function<void()> geste) {
        auto* b = new BoutonFeuille(titre, picto, AllureBoutonFeuille::secondaire, false, true, false,
                                    [moi, geste = std::move(geste)] {
                                        if (!moi)
                                            return;
                                        Feuilles::fermer(moi);
                                        if (geste)
                                            geste();
                                    },
                                    contenu_);
        b->setObjectName(titre);
        boutons->addWidget(b, 0, Qt::AlignVCenter);
    };
    // A host that supplies no gesture gets no button, rather than one that does nothing.
    if (gestes_.renommer)
        bouton(QStringLiteral("Renommer"), Picto::crayon, gestes_.renommer);
    if (gestes_.deplacer)
        bouton(QStringLiteral("Déplacer vers un projet"), Picto::dossier, gestes_.deplacer);
    boutons->addStretch(1);
    pile->addLayout(boutons);
    pile->addStretch(1);
}

// The subtitle is worked out once, from the detail known at this moment: a title that changes
// while the sheet is open refreshes the content but not this line. A null thread is accepted and
// gives the general sentence over an empty panel.
FeuilleQuorel* ReglagesDeLaDiscussion::feuille(FilDeDiscussion* fil, Session* session, Gestes gestes) {
    auto* contenu = new ReglagesDeLaDiscussion(fil, session, std::move(gestes));
    auto* f = new FeuilleQuorel(titre, description(fil ? fil->detail() : std::nullopt), std::nullopt, nullptr,
                                std::nullopt, nullptr, std::nullopt, TailleDeFeuille::etroite, true,
                                Detentes{Detente::moyenne(), Detente::grande()}, contenu);
    f->setObjectName(QStringLiteral("ReglagesDeLaDiscussion"));
    return f;
}
