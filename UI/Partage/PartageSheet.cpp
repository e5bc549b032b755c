/*
 * Lays out one row with an icon, a shortened address and two buttons, and hands that row to a
 * sharing card when asked to present itself. Both buttons work from the URL stored at
 * construction. Each emits its signal first and then asks for the enclosing sheet to close, so
 * direct listeners run before the close request.
 */
#include "UI/Partage/PartageSheet.h"

#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ImagesDuMessage.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {
// La largeur au plus de l'adresse, élidée au milieu au-delà.
constexpr int largeurDeLAdresse = 190;
}  // namespace

// The parameter is moved into url_ here, so the body must read url_ and not url, which no longer
// holds the address.
PartageSheet::PartageSheet(QUrl url, QWidget* parent) : QWidget(parent), url_(std::move(url)) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(8);
    auto* picto = new PictoVue(Picto::partager, 16, std::nullopt, std::nullopt, this);
    picto->setFixedSize(16, 16);
    picto->definirRole(&Palette::encreAttenuee);
    rangee->addWidget(picto, 0, Qt::AlignVCenter);
    const QString texte = url_.toDisplayString();
    adresse_ = new QLabel(this);
    adresse_->setTextFormat(Qt::PlainText);
    adresse_->setFont(Typographie::texte(13, QFont::Normal));
    adresse_->setToolTip(texte);
    // The cut is measured with the label's own font, so setFont has to come before it; the tooltip
    // keeps the whole address.
    adresse_->setText(adresse_->fontMetrics().elidedText(texte, Qt::ElideMiddle, largeurDeLAdresse));
    Theme::suivrePalette(adresse_, [](QPalette& p, const QWidget* w) {
        p.setColor(QPalette::WindowText, Theme::couleur(&Palette::encre, w));
    });
    rangee->addWidget(adresse_, 0, Qt::AlignVCenter);
    rangee->addSpacing(6);
    copier_ = new BoutonFeuille(QStringLiteral("Copier"), Picto::copier, AllureBoutonFeuille::secondaire, false, true,
                                false, nullptr, this);
    ouvrir_ = new BoutonFeuille(QStringLiteral("Ouvrir"), Picto::lienExterne, AllureBoutonFeuille::principal, false,
                                true, false, nullptr, this);
    rangee->addWidget(copier_);
    rangee->addWidget(ouvrir_);
    connect(copier_, &QAbstractButton::clicked, this, [this] {
        // The clipboard receives the percent-encoded form, not the readable one shown in the
        // label: a path containing "é" is displayed as "é" but copied as "%C3%A9".
        Plateforme::PressePapiers::courant().ecrireTexte(url_.toString(QUrl::FullyEncoded));
        emit copie();
        Feuilles::fermer(this);
    });
    connect(ouvrir_, &QAbstractButton::clicked, this, [this] {
        // Une adresse que le navigateur refuse laisse la feuille ouverte.
        if (!Plateforme::OuvreurDeLiens::courant().ouvrir(url_))
            return;
        emit ouvert();
        Feuilles::fermer(this);
    });
    setAccessibleName(QStringLiteral("Partager le lien"));
}

QDialog* PartageSheet::presenter(QWidget* vue, const QUrl& url) {
    return (new CarteDePartage(new PartageSheet(url)))->presenter(vue);
}
