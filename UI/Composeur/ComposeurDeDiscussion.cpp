#include "UI/Composeur/ComposeurDeDiscussion.h"

#include "Core/Composeur/PiecesDuComposeur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Texte.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

ComposeurDeDiscussion::ComposeurDeDiscussion(PiecesDuComposeur& pieces, QWidget* parent)
    : QWidget(parent), pieces_(pieces) {
    setObjectName(QStringLiteral("ComposeurDeDiscussion"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(4);
    rangee_ = new QWidget(this);
    lignePieces_ = new QHBoxLayout(rangee_);
    lignePieces_->setContentsMargins(0, 0, 0, 0);
    lignePieces_->setSpacing(6);
    l->addWidget(rangee_);
    auto* bas = new QHBoxLayout;
    bas->setSpacing(8);
    champ_ = new ChampCitations(this);
    champ_->definirInvite(QStringLiteral("Posez votre question"));
    bas->addWidget(champ_, 1);
    envoyer_ = new BoutonRond(Picto::envoi, BoutonRond::Allure::action, 32, std::nullopt, QStringLiteral("Envoyer"), this);
    bas->addWidget(envoyer_, 0, Qt::AlignBottom);
    l->addLayout(bas);
    connect(envoyer_, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
    champ_->definirEnvoyer([this] { return action_ && action_(); });
    connect(&pieces_, &PiecesDuComposeur::piecesChangees, this, &ComposeurDeDiscussion::refairePieces);
    refairePieces();
}

void ComposeurDeDiscussion::definirEnvoyer(std::function<bool()> envoyer) {
    action_ = std::move(envoyer);
}

void ComposeurDeDiscussion::refairePieces() {
    while (QLayoutItem* item = lignePieces_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const PieceJointe& p : pieces_.pieces()) {
        auto* retirer = new QPushButton(p.nom + QStringLiteral("  ✕"), rangee_);
        retirer->setFlat(true);
        Theme::suivrePalette(retirer, [](QPalette& pal, const QWidget* vue) {
            pal.setColor(QPalette::ButtonText, Theme::couleur(&Palette::encre, vue));
        });
        retirer->setAccessibleName(QStringLiteral("Retirer ") + p.nom);
        const QUuid id = p.id;
        connect(retirer, &QAbstractButton::clicked, this, [this, id] { pieces_.retirer(id); });
        lignePieces_->addWidget(retirer);
    }
    lignePieces_->addStretch();
    rangee_->setVisible(!pieces_.pieces().isEmpty());
}

void ComposeurDeDiscussion::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(&Palette::champ, this));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}
