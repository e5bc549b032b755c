/*
 * Builds the two sheets and runs their requests in coroutines owned by small QObject models. A
 * widget calls the model, the model sends the request, awaits apres_ on success, then emits
 * fermer, which the sheet turns into its own closing. A failed rename is kept in erreur_ and shown
 * in the field, while a failed move goes to a toast. Since a model can be destroyed during a
 * co_await, the coroutines hold a QPointer to it and test it when they resume.
 */
#include "FeuillesDeConversation.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"

#include <QtWidgets/QVBoxLayout>

namespace {

// Moves two indices and copies once: for " a b\t" debut stops at 1 and fin at 4, which gives "a
// b". On blank text the two meet and the result is empty, which valide refuses.
QString rogneLesBlancs(const QString& t) {
    qsizetype debut = 0;
    qsizetype fin = t.size();
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (debut < fin && blanc(t[debut]))
        ++debut;
    while (fin > debut && blanc(t[fin - 1]))
        --fin;
    return t.mid(debut, fin - debut);
}

}  // namespace

// ---- RenommageDeFil ----

RenommageDeFil::RenommageDeFil(Session& session, ConversationSummary conversation,
                               FeuillesDeConversation::Apres apres, QObject* parent)
    : QObject(parent),
      session_(&session),
      conversation_(std::move(conversation)),
      apres_(std::move(apres)),
      titre_(conversation_.title.value_or(QString())) {}

// An unchanged title stays silent, which spares the sheet a refresh of its button.
void RenommageDeFil::definirTitre(QString titre) {
    if (titre == titre_)
        return;
    titre_ = std::move(titre);
    emit change();
}

bool RenommageDeFil::valide(const QString& titre, bool envoi) {
    return !envoi && !rogneLesBlancs(titre).isEmpty();
}

bool RenommageDeFil::valide() const {
    return valide(titre_, envoi_);
}

void RenommageDeFil::enregistrer() {
    if (!valide() || !session_)
        return;
    // Set before envoyer so that valide turns false at once: a second Enter or click during the
    // request is ignored.
    envoi_ = true;
    emit change();
    envoyer();
}

QCoro::Task<> RenommageDeFil::envoyer() {
    QPointer<RenommageDeFil> garde(this);
    auto issue = co_await essayer(session_->api().rename(this, conversation_.id, titre_));
    // A cancelled request is not a failure: the previous error is cleared and the title can be
    // sent again. If the model is gone, no member is touched.
    if (!garde || issue.annulee()) {
        if (garde) {
            erreur_.reset();
            envoi_ = false;
            emit change();
        }
        co_return;
    }
    if (!issue) {
        // The error and the end of the sending go out in the same change, so the sheet shows the
        // message and gives the button back together.
        erreur_ = issue.texte();
        envoi_ = false;
        emit change();
        co_return;
    }
    // envoi_ is still true here, so the sheet stays in progress until apres_ has finished.
    if (apres_)
        co_await apres_();
    // apres_ may take time, and the sheet may have gone meanwhile with its model.
    if (!garde)
        co_return;
    emit fermer();
    envoi_ = false;
    emit change();
}

// ---- RangementDeFil ----

RangementDeFil::RangementDeFil(Session& session, ConversationSummary conversation,
                               FeuillesDeConversation::Apres apres, QObject* parent)
    : QObject(parent), session_(&session), conversation_(std::move(conversation)), apres_(std::move(apres)) {}

void RangementDeFil::ranger(std::optional<QString> projetId) {
    if (session_)
        envoyer(std::move(projetId));
}

QCoro::Task<> RangementDeFil::envoyer(std::optional<QString> projetId) {
    QPointer<RangementDeFil> garde(this);
    auto issue = co_await essayer(session_->api().rangerConversation(this, conversation_.id, projetId));
    // A cancelled move leaves the sheet open and shows nothing.
    if (!garde || issue.annulee())
        co_return;
    if (!issue) {
        // This sheet has no input field to carry an error, so the text goes to a toast and the
        // sheet stays open for another choice.
        Toasts::Message m;
        m.texte = issue.texte().value_or(QString());
        m.nature = Toasts::Nature::erreur;
        Toasts::partage().poser(std::move(m));
        co_return;
    }
    if (apres_)
        co_await apres_();
    if (garde)
        emit fermer();
}

// ---- RenommerSheet ----

FeuilleFormulaire* RenommerSheet::creer(Session& session, ConversationSummary conversation,
                                        FeuillesDeConversation::Apres apres, QWidget* parent) {
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    auto* modele = new RenommageDeFil(session, std::move(conversation), std::move(apres));
    auto* saisie = new SaisieDeFeuille(QStringLiteral("Le titre de la discussion"), modele->titre(), std::nullopt,
                                       std::nullopt, true, TypeDeClavier::defaut, Capitalisation::sentences, false,
                                       [modele] { modele->enregistrer(); });
    saisie->setObjectName(QStringLiteral("saisie"));
    QObject::connect(saisie, &SaisieDeFeuille::texteChange, modele, [modele](const QString& t) { modele->definirTitre(t); });
    // Le champ se refait autour de la même saisie quand l'erreur change.
    auto champ = std::make_shared<QPointer<ChampFeuille>>();
    // The lambda is copied into the connection below; champ is a shared pointer so that both
    // copies know which field is in place.
    auto refaire = [contenu, pile, saisie, modele, champ] {
        QPointer<ChampFeuille> ancien = *champ;
        // Takes the input out of the old field, whose deletion would otherwise destroy it along
        // with the typed text.
        saisie->setParent(contenu);
        *champ = new ChampFeuille(QStringLiteral("Titre"), false, std::nullopt, std::nullopt, std::nullopt,
                                  modele->erreur(), saisie, contenu);
        pile->addWidget(*champ);
        delete ancien.data();
        saisie->setFocus();
    };
    // On this first call there is no old field, and deleting a null pointer does nothing.
    refaire();
    QPointer<FeuilleFormulaire> feuille;
    auto* f = new FeuilleFormulaire(
        QStringLiteral("Renommer la discussion"),
        QStringLiteral("Le titre sert à la retrouver dans la liste et dans la recherche."), TailleDeFeuille::etroite,
        QStringLiteral("Renommer"), modele->valide(), false, QStringLiteral("Annuler"), std::nullopt, false, true,
        Detentes{Detente::moyenne(), Detente::grande()}, [contenu] { Feuilles::fermer(contenu); },
        [modele] { modele->enregistrer(); }, contenu, parent);
    // The model has to exist before the sheet, whose callbacks use it, so it is created without a
    // parent. From here on it dies with the sheet, and modeleDe finds it by its name.
    modele->setParent(f);
    modele->setObjectName(QStringLiteral("renommage"));
    feuille = f;
    // change also comes with each edit of the title. Comparing with the last error shown keeps the
    // field from being rebuilt, and the focus from being set again, while the user types.
    auto erreurMontree = std::make_shared<std::optional<QString>>();
    QObject::connect(modele, &RenommageDeFil::change, f, [f, modele, refaire, erreurMontree] {
        f->definirActionActive(modele->valide());
        f->definirEnCours(modele->envoi());
        if (modele->erreur() != *erreurMontree) {
            *erreurMontree = modele->erreur();
            refaire();
        }
    });
    QObject::connect(modele, &RenommageDeFil::fermer, f, [f] { Feuilles::fermer(f); });
    return f;
}

// Gives null for a null sheet as well as for one that holds no rename model.
RenommageDeFil* RenommerSheet::modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<RenommageDeFil*>(QStringLiteral("renommage")) : nullptr;
}

// ---- RangerSheet ----

FeuilleQuorel* RangerSheet::creer(Session& session, ConversationSummary conversation,
                                  FeuillesDeConversation::Apres apres, QWidget* parent) {
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    // Child of contenu like the card, so the choices below can keep a bare pointer to it: they go
    // away together.
    auto* modele = new RangementDeFil(session, conversation, std::move(apres), contenu);
    auto* carte = new CarteDeFeuille(std::nullopt, std::nullopt, contenu);
    carte->ajouter(new LigneChoix(QStringLiteral("Hors projet"), std::nullopt, !conversation.projectId, true,
                                  [modele] { modele->ranger(std::nullopt); }));
    for (const auto& p : session.projets()) {
        carte->ajouter(new Separateur);
        // A copy for the lambda, which runs on a click, long after this loop and its p.
        const QString id = p.id;
        carte->ajouter(new LigneChoix(p.name, std::nullopt, conversation.projectId == p.id, true,
                                      [modele, id] { modele->ranger(id); }));
    }
    pile->addWidget(carte);
    // "Hors projet" is offered even without a project, so this text comes below the card and does
    // not replace it.
    if (session.projets().isEmpty())
        pile->addWidget(new EtatVide(QStringLiteral("Vous n'avez aucun projet dans cet espace."), std::nullopt));
    auto* feuille = new FeuilleQuorel(
        QStringLiteral("Déplacer vers un projet"),
        QStringLiteral("Un projet apporte ses documents, ses consignes et sa mémoire aux discussions qu'il contient."),
        std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt, TailleDeFeuille::etroite, true,
        Detentes{Detente::moyenne(), Detente::grande()}, contenu, parent);
    QObject::connect(modele, &RangementDeFil::fermer, feuille, [feuille] { Feuilles::fermer(feuille); });
    return feuille;
}
