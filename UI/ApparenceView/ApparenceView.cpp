/*
 * Builds the appearance settings page: a mode selector that lives as long as the page, and a list
 * of theme rows that is thrown away and rebuilt. Choosing a mode or a theme starts a session call
 * in the background; the session's signals then bring the selector up to date and rebuild the
 * list. A change of light or dark aspect also triggers a rebuild, because the thumbnails depend on
 * it.
 */
#include "ApparenceView.h"

#include "Core/Issue.h"
#include "Core/Reglages/ApparenceReglage.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>

namespace {

Texte* explication(const QString& t, QWidget* parent) {
    auto* x = new Texte(t, Typographie::texte(13, QFont::Normal), &Palette::encreTertiaire, parent);
    x->setWordWrap(true);
    x->definirInterligne(3);
    return x;
}

// La rangée d'une famille : la vignette, le nom, la coche qui garde sa place.
class RangeeDeTheme final : public RangeeChoisie {
public:
    // `choisie` and `sombre` are read once, here: the page shows a new choice or aspect by
    // building other rows. `sombre` selects which of the family's two palettes the thumbnail
    // displays.
    RangeeDeTheme(const ThemeServi& theme, bool choisie, bool sombre, QWidget* parent)
        : RangeeChoisie(choisie, parent) {
        setAccessibleName(theme.label);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(14, 11, 14, 11);
        l->setSpacing(12);
        l->addWidget(new VignetteTheme(sombre ? theme.dark : theme.light, this));
        l->addWidget(Texte::inerte(theme.label, 14, choisie ? QFont::DemiBold : QFont::Normal, &Palette::encre, this),
                     1);
        l->addSpacing(6);
        auto* coche = new PictoVue(Picto::coche, 17, std::nullopt, std::nullopt, this);
        coche->setObjectName(QStringLiteral("coche"));
        // The check mark is laid out on chosen and unchosen rows alike, with 1 or 0 passed here,
        // so the space left for the name does not depend on the choice.
        coche->definirRole(&Palette::succesEncre, choisie ? 1 : 0);
        // The row itself is the button; letting the mouse through makes a click on the check mark
        // count as a click on the row.
        coche->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(coche);
    }
};

}  // namespace

// ---- VignetteTheme ----

VignetteTheme::VignetteTheme(Palette palette, QWidget* parent) : QWidget(parent), palette_(std::move(palette)) {
    setFixedSize(34, 34);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Muette pour l'accessibilité : le nom de la famille est sur la rangée.
    setAccessibleName(QString());
}

void VignetteTheme::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, 34, 34);
    QPainterPath rond;
    rond.addEllipse(r);
    // The two halves are plain rectangles and get their round edge from this clip, so it must be
    // set before they are filled.
    p.setClipPath(rond);
    p.fillRect(QRectF(0, 0, 17, 34), couleurHex(palette_.navFond));
    p.fillRect(QRectF(17, 0, 17, 34), couleurHex(palette_.fond));
    // Le point du lien, dans le coin bas de fin, 2 points plus haut et plus au début.
    p.setPen(Qt::NoPen);
    p.setBrush(couleurHex(palette_.lien));
    // The dot spans 34 - 9 - 2 = 23 to 32 on both axes. Its outer side reaches slightly past the
    // circle of radius 17, and the clip still in force trims it to the rim.
    p.drawEllipse(QRectF(34 - 9 - 2, 34 - 9 - 2, 9, 9));
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- ApparenceView ----

ApparenceView::ApparenceView(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("ApparenceView"));
    auto* corps = new QWidget;
    auto* colonne = new QVBoxLayout(corps);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(18);
    // Each segment carries its `ModeChoisi` as an int inside a QVariant; the handler below casts
    // it back, so both ends must keep the same encoding.
    segments_ = new Segments({{QVariant::fromValue(int(ModeChoisi::automatique)), QStringLiteral("Automatique"), std::nullopt},
                              {QVariant::fromValue(int(ModeChoisi::clair)), QStringLiteral("Clair"), Picto::soleil},
                              {QVariant::fromValue(int(ModeChoisi::sombre)), QStringLiteral("Sombre"), Picto::lune}},
                             QVariant::fromValue(int(session.mode())));
    colonne->addWidget(segments_);
    colonne->addWidget(explication(ApparenceReglage::texteAutomatique, corps));
    liste_ = new QWidget;
    auto* l = new QVBoxLayout(liste_);
    l->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(liste_);
    colonne->addStretch();
    ecran_ = new EcranPousse(QStringLiteral("Apparence"), std::nullopt, {}, corps, this);
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(ecran_);

    // Held as a QPointer so that the handler does nothing if the session has been destroyed.
    QPointer<Session> s(&session_);
    // Le contrôle se pose aussi quand la session publie : seul un autre mode que le sien part.
    connect(segments_, &Segments::retenuChange, this, [s](const QVariant& v) {
        if (s && ModeChoisi(v.toInt()) != s->mode())
            lancerEnFond(s->choisirMode(ModeChoisi(v.toInt())));
    });
    connect(&session_, &Session::modeChange, this, [this] {
        segments_->definirRetenu(QVariant::fromValue(int(session_.mode())));
        refaire();
    });
    connect(&session_, &Session::themesChanges, this, &ApparenceView::refaire);
    connect(&session_, &Session::themeChoisiChange, this, &ApparenceView::refaire);
    Theme::suivreAspect(this, [this] { refaire(); });
    // First fill, since the connections above react only to later changes. It needs `liste_` and
    // its layout, created earlier.
    refaire();
}

bool ApparenceView::sombre() const {
    return ApparenceReglage::sombre(session_.mode(), Theme::aspect(this) == Aspect::sombre);
}

// Replaces the whole block instead of editing it, so that rows, thumbnails and texts all reflect
// the same reading of the session.
void ApparenceView::refaire() {
    // La carte des familles et les deux textes du bas.
    auto* l = static_cast<QVBoxLayout*>(liste_->layout());
    // `takeAt` hands the item over, hence the `delete`. The widget's own deletion is deferred,
    // because a rebuild could be running inside a signal from one of its rows; hiding it keeps the
    // old block from showing in the meantime.
    while (QLayoutItem* i = l->takeAt(0)) {
        if (QWidget* w = i->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete i;
    }
    rangees_.clear();
    const bool apercuSombre = sombre();
    auto* bloc = new QWidget;
    auto* b = new QVBoxLayout(bloc);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(18);
    auto* carte = new Carte(0);
    carte->contenu()->setAlignment(Qt::Alignment());
    // With no themes the loop below adds nothing, which leaves this message alone in the card.
    if (session_.themes().isEmpty()) {
        auto* vide = new EtatVide(ApparenceReglage::sansThemes, std::nullopt, carte);
        vide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        carte->contenu()->addWidget(vide);
    }
    QPointer<Session> s(&session_);
    bool premiere = true;
    for (const ThemeServi& t : session_.themes()) {
        if (!premiere)
            carte->contenu()->addWidget(new Separateur(carte));
        premiere = false;
        auto* rangee = new RangeeDeTheme(t, t.key == session_.themeChoisi(), apercuSombre, carte);
        rangee->setObjectName(QStringLiteral("theme:") + t.key);
        // The key is copied because the click handler outlives the loop's reference to the theme.
        const QString cle = t.key;
        connect(rangee, &QAbstractButton::clicked, this, [s, cle] {
            if (s)
                lancerEnFond(s->choisirTheme(cle));
        });
        carte->contenu()->addWidget(rangee);
        rangees_.append(rangee);
    }
    b->addWidget(carte);
    // Takes the same `apercuSombre` as the rows, so the text and the thumbnails describe the same
    // aspect.
    auto* mode = explication(ApparenceReglage::texteDuMode(apercuSombre), bloc);
    mode->setObjectName(QStringLiteral("texteDuMode"));
    b->addWidget(mode);
    b->addWidget(explication(ApparenceReglage::texteDuPrune, bloc));
    l->addWidget(bloc);
}
