#include "Etats.h"

#include "Animateur.h"
#include "Boutons.h"
#include "Cartes.h"
#include "Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

MessageErreur::MessageErreur(const QString& texte, QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 0, 20, 0);
    texte_ = new Texte(texte, Typographie::texte(13, QFont::Normal), &Palette::destructif, this);
    texte_->setWordWrap(true);
    l->addWidget(texte_);
}

EtatVide::EtatVide(const QString& texte, std::optional<LienVide> lien, QWidget* parent) : QWidget(parent) {
    // Toute la largeur offerte, même dans une pile alignée en haut à gauche
    // (une carte de feuille) : le texte centré s'y pose sur ses vraies lignes.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(30, 36, 30, 36);
    l->setSpacing(10);
    auto* t = new Texte(texte, Typographie::texte(14, QFont::Normal), &Palette::encreAttenuee, this);
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignHCenter);
    t->definirInterligne(4);
    l->addWidget(t);
    if (lien) {
        auto* b = new Lien(lien->titre, std::nullopt, this);
        connect(b, &QAbstractButton::clicked, this, [a = lien->action] {
            if (a)
                a();
        });
        l->addWidget(b, 0, Qt::AlignHCenter);
        lien_ = b;
    }
}

BarreSquelette::BarreSquelette(std::optional<double> largeur, double hauteur, QWidget* parent) : QWidget(parent) {
    setFixedHeight(int(std::lround(hauteur)));
    if (largeur) {
        setFixedWidth(int(std::lround(*largeur)));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

void BarreSquelette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::champ, this));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
}

// ---- Balayage ----

QGradientStops BalayageSquelette::bande(const QRectF& cadre, const QDateTime& date, std::optional<QSizeF> ecran) {
    const QSizeF e = ecran.value_or(QSizeF(1440, 900));
    const double L = e.width() + e.height() + 520;
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const double secondes = double(reference.msecsTo(date)) / 1000;
    const double t = std::fmod(std::fmod(secondes, 1.4) + 1.4, 1.4) / 1.4;
    const double c = t * L - 260;
    const double a = cadre.left() + cadre.top();
    const double D = std::max(1.0, cadre.right() + cadre.bottom() - a);
    const double p = (c - a) / D;
    const double w = 260 / D;
    auto borne = [](double x) { return std::clamp(x, 0.0, 1.0); };
    return {{0, Qt::transparent},
            {borne(p - w), Qt::transparent},
            {borne(p), Qt::white},
            {borne(p + w), Qt::transparent},
            {1, Qt::transparent}};
}

BalayageSquelette::BalayageSquelette(QWidget* contenu) : QWidget(contenu), contenu_(contenu) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    contenu->installEventFilter(this);
    setGeometry(contenu->rect());
}

bool BalayageSquelette::eventFilter(QObject* objet, QEvent* e) {
    if (objet == contenu_) {
        if (e->type() == QEvent::Resize) {
            setGeometry(contenu_->rect());
            raise();
        } else if (e->type() == QEvent::Show && !Theme::mouvementReduit() && !pas_) {
            pas_ = Plateforme::Horloge::courante().programmer(16, this, [this] { avancer(); });
        } else if (e->type() == QEvent::Hide) {
            pas_.reset();
        }
    }
    return false;
}

void BalayageSquelette::avancer() {
    Echeances::liberer(pas_);
    if (Theme::mouvementReduit() || !isVisible())
        return;
    update();
    pas_ = Plateforme::Horloge::courante().programmer(16, this, [this] { avancer(); });
}

void BalayageSquelette::paintEvent(QPaintEvent*) {
    if (Theme::mouvementReduit())
        return;
    // Le reflet ne se montre que sur les parties pleines : cartes et barres.
    QPainterPath masque;
    for (const QWidget* w : contenu_->findChildren<QWidget*>()) {
        const bool carte = qobject_cast<const Carte*>(w) != nullptr;
        if (!carte && !qobject_cast<const BarreSquelette*>(w))
            continue;
        const QRectF r(w->mapTo(contenu_, QPoint(0, 0)), QSizeF(w->size()));
        masque.addRoundedRect(r, carte ? 18 : 4, carte ? 18 : 4);
    }
    const QRectF global(mapTo(window(), QPoint(0, 0)), QSizeF(size()));
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const auto taille = ecran ? std::optional<QSizeF>(ecran->geometry().size()) : std::nullopt;
    QGradientStops arrets = bande(global, Plateforme::Horloge::courante().maintenant(), taille);
    const QColor fond = Theme::avecOpacite(Theme::couleur(&Palette::fond, this), 0.85);
    for (auto& a : arrets)
        if (a.second.alpha() > 0)
            a.second = fond;
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setStops(arrets);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(masque);
    p.fillRect(rect(), g);
}

// ---- Squelette ----

FantomeCartes::FantomeCartes(int nombre, int lignes, QWidget* parent) : QWidget(parent) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(14);
    for (int i = 0; i < nombre; ++i) {
        auto* carte = new Carte(14, false, this);
        carte->contenu()->setSpacing(8);
        carte->contenu()->addWidget(new BarreSquelette(180, 13));
        // `lignes` compte la barre du titre.
        for (int j = 1; j < lignes; ++j)
            carte->contenu()->addWidget(new BarreSquelette(std::nullopt, 11));
        pile->addWidget(carte);
    }
    pile->addStretch();
}

Squelette::Squelette(int lignes, bool marge, QWidget* parent) : QWidget(parent) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(marge ? 20 : 0, 0, marge ? 20 : 0, 0);
    pile->setSpacing(0);
    pile->addWidget(new FantomeCartes(lignes, 3, this));
    setAccessibleName(QStringLiteral("Chargement"));
    for (QWidget* w : findChildren<QWidget*>())
        w->setAccessibleName(QString());
    balayage_ = new BalayageSquelette(this);
}
