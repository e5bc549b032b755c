/*
 * Starts the resumption of a file in the background and shows the button as busy until it ends.
 * The work can outlast the widget, so the widget is followed through a weak pointer.
 */
#include "UI/FichiersView/BoutonReprendreFichier.h"

#include "Core/FilDeDiscussion/RepriseDeFichier.h"
#include "Core/Issue.h"

#include <QtWidgets/QHBoxLayout>

BoutonReprendreFichier::BoutonReprendreFichier(GeneratedFile fichier, Session* session, BoutonRond::Allure allure,
                                               double cote, QWidget* parent)
    : QWidget(parent), fichier_(std::move(fichier)), session_(session) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    bouton_ = new BoutonRond(Picto::reprendreFichier, allure, cote, std::nullopt, libelle, this);
    bouton_->setToolTip(libelle);
    bouton_->setObjectName(QStringLiteral("reprendre"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    l->addWidget(bouton_);
    connect(bouton_, &QAbstractButton::clicked, this, &BoutonReprendreFichier::reprendre);
}

void BoutonReprendreFichier::reprendre() {
    // A second click during a resumption is dropped, as is a click once the session is gone.
    if (enCours_ || !session_)
        return;
    enCours_ = true;
    bouton_->definirEnCours(true);
    // La reprise est à la session ; le bouton ne la suit que tant qu'il existe.
    lancerEnFond([](QPointer<BoutonReprendreFichier> moi, GeneratedFile f, Session* s) -> QCoro::Task<> {
        // The values arrive as parameters, which the coroutine keeps in its own frame; captures
        // would vanish with the temporary lambda.
        co_await RepriseDeFichier::lancer(std::move(f), s);
        if (!moi)
            co_return;
        moi->enCours_ = false;
        moi->bouton_->definirEnCours(false);
    }(this, fichier_, session_.data()));
}
