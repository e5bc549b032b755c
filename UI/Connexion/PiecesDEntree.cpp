#include "PiecesDEntree.h"

#include "Core/Apparence/SourceImage.h"
#include "Core/Connexion/ChoixDEspaceModele.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VignetteDistante.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

// ---- RangeeOrganisation ----

QString RangeeOrganisation::initiales(const QString& nom) {
    return nom.isEmpty() ? QString() : nom.left(nom.front().isHighSurrogate() ? 2 : 1).toUpper();
}

RangeeOrganisation::RangeeOrganisation(QString nom, std::optional<QString> logo, std::optional<QString> detail,
                                       bool actif, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent) {
    setText(nom);
    setAccessibleName(detail && !detail->isEmpty() ? nom + QStringLiteral(", ") + *detail : nom);
    setEnabled(actif);
    setFocusPolicy(Qt::StrongFocus);
    BoutonQuorel::habiller(this);
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(14, 12, 14, 12);
    ligne->setSpacing(12);
    avatar_ = new AvatarVue(logo, initiales(nom), 34, this);
    ligne->addWidget(avatar_, 0, Qt::AlignVCenter);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(1);
    auto* titre = new Texte(nom, Typographie::texte(15, QFont::DemiBold), &Palette::encre, this);
    textes->addWidget(titre);
    if (detail && !detail->isEmpty()) {
        detail_ = new Texte(*detail, Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, this);
        detail_->setWordWrap(false);
        textes->addWidget(detail_);
    }
    ligne->addLayout(textes, 1);
    ligne->addSpacing(4);
    auto* chevron = new PictoVue(Picto::chevronDroit, 16, std::nullopt, std::nullopt, this);
    chevron->definirRole(&Palette::encreTertiaire);
    ligne->addWidget(chevron, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize RangeeOrganisation::sizeHint() const {
    return layout()->sizeHint();
}

void RangeeOrganisation::paintEvent(QPaintEvent*) {
    // Le focus clavier : un filet d'accent autour de la rangée.
    if (hasFocus()) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::action, this), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
    }
}

// ---- LienDeSortie ----

LienDeSortie::LienDeSortie(QString titre, Picto picto, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), picto_(picto) {
    setText(titre);
    setAccessibleName(titre);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    BoutonQuorel::habiller(this);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize LienDeSortie::sizeHint() const {
    const QFontMetrics m(Typographie::texte(13, QFont::Medium));
    return {14 + 6 + m.horizontalAdvance(text()) + 24, std::max(14, m.height()) + 16};
}

void LienDeSortie::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont police = Typographie::texte(13, QFont::Medium);
    const QFontMetricsF m(police);
    const double largeurTexte = m.horizontalAdvance(text());
    const double total = 14 + 6 + largeurTexte;
    const double x = (width() - total) / 2;
    const QColor encre = Theme::couleur(&Palette::encreAttenuee, this);
    PictoVue::dessiner(p, picto_, QPointF(x, (height() - 14) / 2.0), 14, encre);
    p.setFont(police);
    p.setPen(encre);
    p.drawText(QRectF(x + 20, 0, largeurTexte + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        p.setPen(QPen(Theme::couleur(&Palette::action, this), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(x - 10, 3, total + 20, height() - 6), 8, 8);
    }
}

LienDeSortie* lienDeDeconnexion(Session& session, QWidget* parent) {
    Session* s = &session;
    return new LienDeSortie(
        QStringLiteral("Se déconnecter"), Picto::deconnexion, [s] { [[maybe_unused]] auto t = seDeconnecter(*s); },
        parent);
}

// ---- ChampDIdentifiant ----

QLineEdit* ChampDIdentifiant::creer(const QString& libelle, bool securise, QWidget* parent) {
    auto* champ = new QLineEdit(parent);
    champ->setPlaceholderText(libelle);
    champ->setAccessibleName(libelle);
    champ->setFrame(false);
    champ->setFixedHeight(52);
    champ->setTextMargins(14, 0, 14, 0);
    champ->setFont(Typographie::texte(15, QFont::Normal));
    champ->setAutoFillBackground(false);
    if (securise) {
        champ->setEchoMode(QLineEdit::Password);
        champ->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    } else {
        champ->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    Theme::suivrePalette(champ, [](QPalette& p, const QWidget* w) {
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, w));
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Window, Qt::transparent);
        p.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, w));
        p.setColor(QPalette::Highlight, Theme::avecOpacite(Theme::couleur(&Palette::lien, w), 0.3));
        p.setColor(QPalette::HighlightedText, Theme::couleur(&Palette::encre, w));
    });
    return champ;
}
