#include "UI/Synthese/LigneModele.h"

#include "UI/Composants/Boutons.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QLocale>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

QString prix(double p) {
    return QLocale(QLocale::French).toString(p, 'f', 2);
}

}  // namespace

QString LigneModele::detail(const ChatModel& m) {
    QStringList morceaux;
    if (m.inputPerMillion && m.outputPerMillion)
        morceaux << prix(*m.inputPerMillion) + QStringLiteral(" / ") + prix(*m.outputPerMillion) +
                        QStringLiteral(" par million de jetons");
    if (m.contextMax && *m.contextMax > 0)
        morceaux << QStringLiteral("contexte de ") + QLocale(QLocale::French).toString(*m.contextMax) +
                        QStringLiteral(" jetons");
    return morceaux.join(QStringLiteral(" · "));
}

LigneARadio::LigneARadio(QString titre, std::optional<QString> detail, bool retenu, QWidget* parent)
    : QAbstractButton(parent), radio_(new RadioDeFeuille(retenu)) {
    setCheckable(true);
    setChecked(retenu);
    setText(titre);
    setAccessibleName(titre);
    BoutonQuorel::habiller(this);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(14, 11, 14, 11);
    rangee->setSpacing(8);
    auto* cadreRadio = new QWidget(this);
    cadreRadio->setFixedWidth(26);
    auto* r = new QHBoxLayout(cadreRadio);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(radio_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    rangee->addWidget(cadreRadio);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(2);
    textes->addWidget(new Texte(titre, Typographie::texte(14, QFont::DemiBold), &Palette::encre, this));
    if (detail && !detail->isEmpty()) {
        detail_ = new Texte(*detail, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
        detail_->setWordWrap(true);
        textes->addWidget(detail_);
    }
    rangee->addLayout(textes, 1);
    rangee->addSpacing(6);
    // Toute la rangée se presse.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LigneARadio::definirRetenu(bool retenu) {
    setChecked(retenu);
    radio_->definirActif(retenu);
    update();
}

QSize LigneARadio::sizeHint() const {
    return layout()->sizeHint();
}

void LigneARadio::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (isChecked())
        p.fillRect(rect(), Theme::couleur(&Palette::lavis, this));
}

LigneModele::LigneModele(ChatModel modele, bool retenu, bool colonnes, std::function<void()> action, QWidget* parent)
    : LigneARadio(modele.name, detail(modele), retenu, parent), modele_(std::move(modele)) {
    Q_UNUSED(colonnes)  // une seule mise en page ici : la colonne unique
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
}
