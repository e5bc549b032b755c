#include "InjoignableView.h"

#include "Core/Session/Session.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Boutons.h"
#include "UI/Connexion/PiecesDEntree.h"

#include <QtWidgets/QVBoxLayout>

InjoignableView::InjoignableView(Session& session, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("injoignable"));
    setAccessibleName(QStringLiteral("Service injoignable"));
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    ecran_ = new EcranDEntree(std::nullopt, std::nullopt, nullptr, this);
    cadre->addWidget(ecran_);
    Session* s = &session;
    echec_ = new EcranEchec(message, [s] { return s->demarrer(); });
    ecran_->ajouter(echec_);
    sortie_ = lienDeDeconnexion(session);
    ecran_->ajouter(sortie_);
    if (echec_->bouton())
        setFocusProxy(echec_->bouton());
}
