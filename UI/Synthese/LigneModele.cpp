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

LigneModele::LigneModele(ChatModel modele, bool retenu, bool colonnes, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), modele_(std::move(modele)), radio_(new RadioDeFeuille(retenu)) {
    Q_UNUSED(colonnes)  // une seule mise en page ici : la colonne unique
    setCheckable(true);
    setChecked(retenu);
    setText(modele_.name);
    setAccessibleName(modele_.name);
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
    auto* nom = new Texte(modele_.name, Typographie::texte(14, QFont::DemiBold), &Palette::encre, this);
    textes->addWidget(nom);
    if (const QString d = detail(modele_); !d.isEmpty()) {
        auto* ligne = new Texte(d, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
        ligne->setWordWrap(true);
        textes->addWidget(ligne);
    }
    rangee->addLayout(textes, 1);
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
}

void LigneModele::definirRetenu(bool retenu) {
    setChecked(retenu);
    radio_->definirActif(retenu);
    update();
}

QSize LigneModele::sizeHint() const {
    return layout()->sizeHint();
}

void LigneModele::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (isChecked())
        p.fillRect(rect(), Theme::couleur(&Palette::lavis, this));
}
