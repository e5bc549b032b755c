#include "Core/Conversations/EcranDeDiscussion.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/RecetteEnAttente/RecetteEnAttente.h"
#include "Core/Session/Session.h"

#include <utility>

EcranDeDiscussion::EcranDeDiscussion(Session& session, std::optional<QString> conversationId,
                                     std::optional<QString> projetId, std::optional<QString> questionInitiale,
                                     QList<PieceJointe> piecesInitiales, QObject* parent)
    : QObject(parent),
      session_(&session),
      fil_(new FilDeDiscussion(conversationId, std::nullopt, std::move(projetId), this)),
      pieces_(new PiecesDuComposeur(this)),
      questionInitiale_(std::move(questionInitiale)),
      piecesInitiales_(std::move(piecesInitiales)),
      nouveau_(!conversationId) {
    // Un refus de pièce se dit en message d'erreur ; les autres pièces restent.
    connect(pieces_, &PiecesDuComposeur::refuse, this, [](const QString& texte) { Toasts::partage().poserErreur(texte); });
    connect(fil_, &FilDeDiscussion::detailChange, this, &EcranDeDiscussion::titreChange);
    connect(fil_, &FilDeDiscussion::conversationIdChange, this, &EcranDeDiscussion::titreChange);
}

void EcranDeDiscussion::definirSaisie(QString texte) {
    if (texte == saisie_)
        return;
    saisie_ = std::move(texte);
    emit saisieChangee();
}

QString EcranDeDiscussion::titre() const {
    if (fil_->detail() && fil_->detail()->title && !fil_->detail()->title->trimmed().isEmpty())
        return *fil_->detail()->title;
    return QStringLiteral("Nouvelle discussion");
}

void EcranDeDiscussion::paraitre() {
    if (paru_)
        return;
    paru_ = true;
    if (questionInitiale_ && saisie_.isEmpty())
        definirSaisie(*questionInitiale_);
    questionInitiale_.reset();
    for (PieceJointe& p : piecesInitiales_)
        pieces_->ajouter(std::move(p));
    piecesInitiales_.clear();
    if (!session_)
        return;
    prendreLaRecette();
    prendreLeBrouillonOuLeMessage();
    lancerEnFond(ouvrir(std::exchange(message_, std::nullopt)));
}

void EcranDeDiscussion::prendreLaRecette() {
    if (!nouveau_ || !session_->recetteADeposer())
        return;
    const RecetteEnAttente r = *session_->recetteADeposer();
    session_->definirRecetteADeposer(std::nullopt);
    fil_->recettesConnues().insert(r.id, r);
    titresCitations_.insert(QStringLiteral("_recette:") + r.id, RecetteAttente::titreDePastille(r.libelle));
    emit titresCitationsChanges();
    // Une recette déjà écrite dans le composeur l'emporte.
    if (!RecetteAttente::duTexte(saisie_).recette)
        definirSaisie(QStringLiteral("[[kb:_recette:") + r.id + QStringLiteral("]] ") + saisie_);
}

void EcranDeDiscussion::prendreLeBrouillonOuLeMessage() {
    if (!nouveau_) {
        const auto& b = session_->brouillonADeposer();
        if (b && b->conversationId == fil_->conversationId()) {
            const QString texte = b->texte;
            session_->definirBrouillonADeposer(std::nullopt);
            if (saisie_.isEmpty())
                definirSaisie(texte);
            focusComposeur_ = true;
        }
        return;
    }
    focusComposeur_ = true;
    if (const auto m = session_->messageAEnvoyer()) {
        session_->definirMessageAEnvoyer(std::nullopt);
        message_ = *m;
        focusComposeur_ = false;
    }
}

QCoro::Task<> EcranDeDiscussion::ouvrir(std::optional<QString> message) {
    QPointer<EcranDeDiscussion> moi(this);
    co_await fil_->ouvrirLeFil(session_);
    if (!moi || !message)
        co_return;
    message_ = std::move(message);
    emit messageAEnvoyer();
}

std::optional<QString> EcranDeDiscussion::prendreLeMessage() {
    return std::exchange(message_, std::nullopt);
}

bool EcranDeDiscussion::envoyer() {
    if (fil_->envoi() || (saisie_.trimmed().isEmpty() && pieces_->pieces().isEmpty()))
        return false;
    const QString texte = saisie_;
    QList<PieceJointe> pieces = pieces_->prendre();
    QPointer<EcranDeDiscussion> moi(this);
    const bool pris = fil_->envoyer(texte, pieces, std::nullopt, std::nullopt, std::nullopt, nullptr,
                                    [moi](const QString& t, const QList<PieceJointe>& rendues) {
                                        if (!moi)
                                            return;
                                        if (moi->saisie_.isEmpty())
                                            moi->definirSaisie(t);
                                        for (const PieceJointe& p : rendues)
                                            moi->pieces_->ajouter(p);
                                    });
    if (!pris) {
        for (PieceJointe& p : pieces)
            pieces_->ajouter(std::move(p));
        return false;
    }
    definirSaisie(QString());
    return true;
}
