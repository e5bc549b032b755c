/*
 * Builds the sheet for a composer request and ties its controls to the thread's input settings.
 * Each editable field is wrapped in a two-way binding held by a small carrier object, which is
 * then parented to the sheet so that the bindings end with it. Edits go back to the thread as a
 * whole settings value, and changes made elsewhere flow into the open sheet.
 */
#include "UI/ChatView/ContenuDeFeuilleDuComposeur.h"

#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Comptes/ConnecteursView.h"
#include "UI/FeuillesDuChat/FeuilleModele.h"
#include "UI/FeuillesDuChat/FeuillesDeRessources.h"

#include <QtCore/QPointer>

namespace {

// Une liaison sur un champ des réglages du fil : elle l'écrit et le suit.
template <typename T>
Liaison<T>* lierAuFil(QObject* porteur, FilDeDiscussion& fil, T ReglagesDeSaisie::*champ) {
    auto* l = new Liaison<T>(fil.reglages().*champ, porteur);
    QPointer<FilDeDiscussion> f = &fil;
    QObject::connect(l, &LiaisonBase::change, porteur, [l, f, champ] {
        // Stops the echo between the two connections: a change coming from the thread updates the
        // binding, which may signal in turn, and the equal value ends the round here.
        if (!f || f->reglages().*champ == l->valeur())
            return;
        // Works on a full copy with one field replaced, so the other settings survive the write.
        ReglagesDeSaisie r = f->reglages();
        r.*champ = l->valeur();
        f->definirReglages(std::move(r));
    });
    QObject::connect(&fil, &FilDeDiscussion::reglagesChange, porteur, [l, f, champ] {
        if (f)
            l->definir(f->reglages().*champ);
    });
    return l;
}

// The two member pointers name which list to read from the boot data and which checked set to
// edit, so one code path serves all three resource kinds.
struct Ressources {
    QString titre;
    QString note;
    QList<Resource> Boot::Resources::*liste;
    QSet<QString> ReglagesDeSaisie::*cochees;
};

std::optional<Ressources> ressourcesDe(FeuilleDuComposeur quelle) {
    switch (quelle) {
    case FeuilleDuComposeur::bases:
        return Ressources{u"Bases de connaissance"_qs,
                          u"Retirer une base restreint la recherche : la réponse ne viendra que des bases cochées."_qs,
                          &Boot::Resources::kb, &ReglagesDeSaisie::basesCochees};
    case FeuilleDuComposeur::connecteurs:
        return Ressources{u"Connecteurs"_qs,
                          u"Un connecteur interroge une source en direct. Le retirer ne supprime rien : il sort du "
                          u"périmètre de la réponse."_qs,
                          &Boot::Resources::connections, &ReglagesDeSaisie::connexionsCochees};
    case FeuilleDuComposeur::boites:
        return Ressources{u"Boîtes mail"_qs,
                          u"L'assistant peut lire ces boîtes et y préparer des envois. Toute écriture vous est soumise "
                          u"avant de partir."_qs,
                          &Boot::Resources::mailboxes, &ReglagesDeSaisie::boitesCochees};
    default:
        // The remaining cases are not resource lists; the empty result sends the caller on to its
        // later branches.
        return std::nullopt;
    }
}

FeuilleDeDialogue* feuilleVide() {
    return new FeuilleEnPile(TailleDeFeuille::etroite, new EcranPousse(QString(), std::nullopt, nullptr, nullptr));
}

}  // namespace

FeuilleDeDialogue* ContenuDeFeuilleDuComposeur::creer(Session& session, FeuilleDuComposeur quelle,
                                                      FilDeDiscussion& fil, std::function<void()> ouvrirComptes) {
    const std::optional<Boot>& boot = session.boot();
    if (quelle == FeuilleDuComposeur::modele) {
        // The bindings must exist before the sheet that takes them, so their carrier starts
        // without a parent and is adopted once the sheet is built.
        auto* porteur = new QObject;
        auto* modele = lierAuFil(porteur, fil, &ReglagesDeSaisie::modele);
        // Le niveau se lit par la règle du fil ; la confirmation l'écrit toujours.
        auto* niveau = new Liaison<qint64>(fil.niveau(), porteur);
        auto* f = new FeuilleModele(session, *modele, *niveau);
        porteur->setParent(f);
        QPointer<FilDeDiscussion> pf = &fil;
        QObject::connect(f, &FeuilleModele::applique, f, [pf](const ChoixDuModele::Choix& c) {
            if (!pf || !c.niveau)
                return;
            ReglagesDeSaisie r = pf->reglages();
            r.niveau = c.niveau;
            pf->definirReglages(std::move(r));
        });
        return f;
    }
    if (const auto r = ressourcesDe(quelle)) {
        auto* porteur = new QObject;
        auto* cochees = lierAuFil(porteur, fil, r->cochees);
        // Before the boot data is available the sheet still opens, with an empty list.
        auto* f = new FeuilleRessources(r->titre, r->note, boot ? boot->resources.*(r->liste) : QList<Resource>{},
                                        *cochees);
        porteur->setParent(f);
        return f;
    }
    if (quelle == FeuilleDuComposeur::compte) {
        // Without boot data or a connected account there is nothing to bind, so a blank sheet is
        // returned rather than null, which the caller would dereference.
        if (!boot || !boot->resources.compte)
            return feuilleVide();
        auto* porteur = new QObject;
        auto* cochees = lierAuFil(porteur, fil, &ReglagesDeSaisie::servicesCoches);
        auto* f = new FeuilleCompte(*boot->resources.compte, *cochees, std::move(ouvrirComptes));
        porteur->setParent(f);
        return f;
    }
    // Reached by whatever was not handled above, such as the accounts screen itself.
    return new FeuilleEnPile(TailleDeFeuille::moyenne, new ConnecteursView(session));
}
