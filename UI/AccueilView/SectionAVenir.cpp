/*
 * Builds the calendar section of the home screen from a ready-made agenda: a heading with paging
 * buttons, then a body whose kind is decided by Accueil::forme. In the list of days, each event
 * becomes a RangeeDEvenement, which asks Accueil::boutons for its buttons and moves them under the
 * text when width runs short. Clicks leave through callbacks and the widgets do not update their
 * own data, so a new state calls for new widgets. While enVol is true the body is dimmed and
 * paging is disabled. After construction, partirDe can fade the body from another opacity to its
 * resting one.
 */
#include "UI/AccueilView/SectionAVenir.h"
#include "UI/AccueilView/PiecesDAccueil.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/Lignes.h"

#include "Core/Modeles/VuesServies/VueConnecteurs.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Each channel is 86 % border and 14 % attenuated ink: 0.80 and 0.40 give 0.688 + 0.056 = 0.744.
// Alpha is not mixed, so the result is opaque.
QColor melangeBordure(const QWidget* v) {
    const QColor a = Theme::couleur(&Palette::bordure, v);
    const QColor b = Theme::couleur(&Palette::encreAttenuee, v);
    const double t = 0.14;
    return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
                            a.blueF() * (1 - t) + b.blueF() * t);
}

// No text and a text that couleurServie cannot read both give no colour, and each caller then
// falls back on its own: a ring for an agenda, a theme colour for an event's bar.
std::optional<QColor> couleurDe(const std::optional<QString>& texte) {
    if (!texte)
        return std::nullopt;
    const auto c = Connecteurs::couleurServie(*texte);
    if (!c)
        return std::nullopt;
    return QColor::fromRgbF(c->rouge, c->vert, c->bleu);
}

// La pastille d'un agenda : un disque de 10 points, ou un anneau de 1,5 point.
class PastilleDAgendaAffiche final : public QWidget {
public:
    PastilleDAgendaAffiche(std::optional<QColor> couleur, QWidget* parent) : QWidget(parent), couleur_(couleur) {
        setFixedSize(10, 10);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (couleur_) {
            p.setPen(Qt::NoPen);
            p.setBrush(*couleur_);
            p.drawEllipse(QRectF(rect()));
        } else {
            p.setPen(QPen(melangeBordure(this), 1.5));
            p.setBrush(Qt::NoBrush);
            // The inset is half the pen width, so the outer edge of the ring lands exactly on the
            // 10-point square and has the same diameter as the disc.
            p.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }

private:
    std::optional<QColor> couleur_;
};

}  // namespace

// ---- LigneDAgendaAffiche ----

std::optional<QColor> LigneDAgendaAffiche::couleurDuPoint(const std::optional<QString>& couleur) {
    // Gives code outside the anonymous namespace the same conversion that the event bars use.
    return couleurDe(couleur);
}

LigneDAgendaAffiche::LigneDAgendaAffiche(const AgendaAffichable& agenda, bool desactive,
                                         std::function<void(bool)> basculer, QWidget* parent)
    : BoutonBase(parent), point_(couleurDuPoint(agenda.couleur)) {
    setObjectName(QStringLiteral("agenda:") + agenda.id);
    setText(agenda.nom);
    setAccessibleName(agenda.nom);
    // The row presents itself as a button, so its on or off state is put into words here for
    // screen readers.
    setAccessibleDescription(agenda.actif ? QStringLiteral("activé") : QStringLiteral("désactivé"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    BoutonQuorel::habiller(this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(14, 0, 12, 0);
    l->setSpacing(12);
    l->addWidget(new PastilleDAgendaAffiche(point_, this), 0, Qt::AlignVCenter);
    nom_ = new LigneCoupee(agenda.nom, Typographie::texte(14, QFont::DemiBold), &Palette::encre, this);
    l->addWidget(nom_, 1, Qt::AlignVCenter);
    interrupteur_ = new Interrupteur(agenda.actif, this);
    // The switch is there to show the state. Clicks pass through it to the row, and the next line
    // keeps it out of the tab order so that each row is a single stop.
    interrupteur_->setAttribute(Qt::WA_TransparentForMouseEvents);
    interrupteur_->setFocusPolicy(Qt::NoFocus);
    l->addWidget(interrupteur_, 0, Qt::AlignVCenter);
    setEnabled(!desactive);
    if (desactive) {
        // The effect applies to the row and its children together, so the dot, the name and the
        // switch fade as one.
        auto* voile = new QGraphicsOpacityEffect(this);
        voile->setOpacity(0.55);
        setGraphicsEffect(voile);
    }
    // The state is captured by value at construction. An active row asks for false at each click,
    // and goes on doing so until it is rebuilt with the new state.
    const bool actif = agenda.actif;
    connect(this, &QAbstractButton::clicked, this, [actif, basculer = std::move(basculer)] {
        // Le propriétaire décide : la rangée ne change rien d'elle-même.
        if (basculer)
            basculer(!actif);
    });
}

QSize LigneDAgendaAffiche::sizeHint() const {
    const QSize s = layout()->sizeHint();
    // The layout has no vertical margins, so this floor is what gives the row its height: content
    // of 24 points still yields 48, and taller content wins.
    return {s.width(), std::max(48, s.height())};
}

void LigneDAgendaAffiche::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dessinerFocus(p, QRectF(rect()).adjusted(2, 2, -2, -2), 12);
}

// ---- BoutonDeBloc ----

BoutonDeBloc::BoutonDeBloc(const QString& titre, Tete tete, bool neutre, std::function<void()> action,
                           std::optional<Picto> picto, QWidget* parent)
    : BoutonBase(parent), tete_(tete), neutre_(neutre), picto_(picto) {
    setText(titre);
    setAccessibleName(titre);
    // The title doubles as the object name, so changing the wording also changes the name by which
    // the button can be looked up.
    setObjectName(titre);
    setFont(Typographie::texte(13.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BoutonQuorel::habiller(this);
    // Les deux styles rétrécissent à l'appui ; l'accent passe à son survol en 0,2 s.
    suivrePression(true);
    // Only the accent style reads the hover value when painting, so the neutral one sets up no
    // fade.
    if (!neutre_)
        definirFonduSurvol(StyleAction::fonduSurvolMs);
    // The spinner exists for this kind of head alone; the matching case in paintEvent uses rouet_
    // without testing it.
    if (tete_ == Tete::rouet) {
        rouet_ = new Rouet(13, std::nullopt, this);
        rouet_->setAttribute(Qt::WA_TransparentForMouseEvents);
        rouet_->setObjectName(QStringLiteral("rouet"));
    }
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize BoutonDeBloc::sizeHint() const {
    // The head takes 0, 8 + 8 or 14 + 8 points. With a dot and a label of 100, the width is 16 +
    // 16 + 100 + 16 = 148. These figures must stay equal to the steps of x in paintEvent, or the
    // label is cut.
    const int tete = tete_ == Tete::rien ? 0 : (tete_ == Tete::pastille ? 8 : 14) + 8;
    return {16 + tete + QFontMetrics(font()).horizontalAdvance(text()) + 16, 34};
}

void BoutonDeBloc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double rayon = r.height() / 2;
    if (!isEnabled())
        p.setOpacity(0.5);
    const double k = echellePression();
    // Moving the origin to the centre before scaling, then back, makes the button shrink towards
    // its middle instead of its top left corner.
    p.translate(r.center());
    p.scale(k, k);
    p.translate(-r.center());
    if (neutre_) {
        p.setBrush(Theme::couleur(&Palette::carte, this));
        p.setPen(QPen(melangeBordure(this), 1));
    } else {
        p.setBrush(StyleAction::fond(true, survolAnime_->valeur(), this));
        p.setPen(Qt::NoPen);
    }
    p.drawRoundedRect(r, rayon, rayon);
    const QColor encre = Theme::couleur(neutre_ ? &Palette::encre : &Palette::surAction, this);
    double x = 16;
    const double milieu = height() / 2.0;
    // Each head moves x past itself and its gap, so the label starts right after it whatever the
    // kind.
    switch (tete_) {
    case Tete::rien:
        break;
    case Tete::picto:
        // Without a pictogram nothing is drawn, but x still advances, because sizeHint reserved
        // the space from the kind of head alone.
        if (picto_)
            PictoVue::dessiner(p, *picto_, QPointF(x, milieu - 7), 14, encre);
        x += 14 + 8;
        break;
    case Tete::pastille:
        p.setPen(Qt::NoPen);
        p.setBrush(encre);
        p.drawEllipse(QRectF(x, milieu - 4, 8, 8));
        x += 8 + 8;
        break;
    case Tete::rouet:
        rouet_->definirCouleur(encre);
        // The spinner is a child widget, so it is positioned here rather than drawn. At the normal
        // height of 34, y is int(17 - 6.5) = 10, which centres its 14 points on 17.
        rouet_->setGeometry(int(x), int(milieu - 6.5), 14, 14);
        x += 14 + 8;
        break;
    }
    p.setPen(encre);
    p.setFont(font());
    p.drawText(QRectF(x, 0, width() - x - 16, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    p.setOpacity(1);
    // The scale and opacity are undone first so that the focus ring keeps its full size and
    // strength during a press or on a faded button.
    p.resetTransform();
    dessinerFocus(p, QRectF(rect()), rayon);
}

// ---- FiletPointille ----

FiletPointille::FiletPointille(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FiletPointille::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Flat caps end each dash at its exact length; square or round caps would spill into the
    // 3-point gaps.
    QPen trait(Theme::couleur(&Palette::bordure, this), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths, and with a pen of 1 they are 4 points drawn and 3 left
    // blank.
    trait.setDashPattern({4, 3});
    p.setPen(trait);
    // At y = 0.5 the 1-point line fills the widget's single row exactly; at 0 half of it would
    // fall outside.
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

// ---- RangeeDEvenement ----

RangeeDEvenement::RangeeDEvenement(const EvenementDAccueil& evenement, const std::optional<QString>& demarrage,
                                   std::function<void(bool)> demarrer, std::function<void()> preparer,
                                   QWidget* parent)
    : QWidget(parent), evenement_(evenement) {
    setObjectName(QStringLiteral("evenement:") + evenement.id);
    setAccessibleName(evenement.titre);
    auto* l = new QVBoxLayout(this);
    // The left margin of 23 clears the coloured bar that paintEvent draws from x = 8 to 11,
    // leaving 12 points before the text.
    l->setContentsMargins(8 + 15, 6, 8, 6);
    l->setSpacing(8);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(1);
    auto* titre = new Texte(evenement.titre, Typographie::texte(14, QFont::DemiBold), &Palette::encre, this);
    titre->setWordWrap(false);
    // A long title is clipped at the available width instead of pushing the buttons away or
    // widening the section.
    titre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textes->addWidget(titre);
    auto* quand = new Texte(evenement.quand, Typographie::chiffresTabulaires(Typographie::texte(12.5, QFont::Normal)),
                            evenement.enCours ? &Palette::succesEncre : &Palette::encreAttenuee, this);
    quand->setWordWrap(false);
    textes->addWidget(quand);
    const auto decrits = Accueil::boutons(evenement, demarrage);
    // A row without buttons holds just its texts. It has nothing to rearrange, and disposer
    // returns early when rangee_ is null.
    if (decrits.isEmpty()) {
        l->addLayout(textes);
        return;
    }
    auto* rangee = new QBoxLayout(QBoxLayout::LeftToRight);
    rangee->setSpacing(12);
    rangee->addLayout(textes, 1);
    auto* boutons = new QBoxLayout(QBoxLayout::LeftToRight);
    boutons->setSpacing(8);
    // Both layouts are kept because disposer changes their direction later without rebuilding the
    // widgets.
    rangee_ = rangee;
    pileDeBoutons_ = boutons;
    for (const BoutonDeReunion& b : decrits) {
        const auto tete = b.tete == BoutonDeReunion::Tete::rouet      ? BoutonDeBloc::Tete::rouet
                          : b.tete == BoutonDeReunion::Tete::pastille ? BoutonDeBloc::Tete::pastille
                                                                      : BoutonDeBloc::Tete::rien;
        std::function<void()> action;
        // Starting and joining share one callback, told apart by its argument: false starts, true
        // also joins. The callbacks are copied because several buttons may use the same one.
        switch (b.geste) {
        case BoutonDeReunion::Geste::preparer:
            action = preparer;
            break;
        case BoutonDeReunion::Geste::demarrer:
            action = [demarrer] { demarrer(false); };
            break;
        case BoutonDeReunion::Geste::rejoindre:
            action = [demarrer] { demarrer(true); };
            break;
        }
        auto* bouton = new BoutonDeBloc(b.titre, tete, b.neutre, action, std::nullopt, this);
        bouton->setToolTip(b.aide);
        bouton->setEnabled(b.actif);
        boutons->addWidget(bouton, 0, Qt::AlignLeft);
        // The buttons are remembered so that disposer can add up their widths.
        boutons_.append(bouton);
    }
    // Serrés au début quand ils passent sous les textes.
    boutons->addStretch(1);
    // The buttons are added without a stretch, so the texts take the spare width when both are
    // side by side.
    rangee->addLayout(boutons);
    l->addLayout(rangee);
}

RangeeDEvenement::Disposition RangeeDEvenement::disposition(double largeur, double largeurBoutons,
                                                            double largeurMaxBouton) {
    // Les textes gardent au moins 140 points à côté des boutons.
    if (largeur >= 140 + 12 + largeurBoutons)
        return Disposition::enLigne;
    if (largeur >= largeurBoutons)
        return Disposition::dessous;
    (void)largeurMaxBouton;
    return Disposition::empiles;
}

void RangeeDEvenement::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The arrangement depends on the width alone, so it is settled here rather than in the
    // constructor, where the final width is not known.
    disposer(width());
}

void RangeeDEvenement::disposer(int largeur) {
    if (!rangee_)
        return;
    double somme = 0;
    double plusLarge = 0;
    for (const BoutonDeBloc* b : boutons_) {
        somme += b->sizeHint().width();
        plusLarge = std::max<double>(plusLarge, b->sizeHint().width());
    }
    // Adds the 8-point gaps between buttons: widths of 120 and 80 give 200 + 8 = 208. The lower
    // bound keeps an empty list from subtracting a gap.
    somme += 8 * std::max<qsizetype>(0, boutons_.size() - 1);
    // Removes the layout's side margins, 23 and 8, so a row of 391 points offers 360. These
    // figures must follow the margins set in the constructor.
    const auto d = disposition(largeur - (8 + 15) - 8, somme, plusLarge);
    // Stopping when nothing changes matters: updateGeometry below can lead to another resize,
    // which would otherwise keep coming back here.
    if (d == disposition_)
        return;
    disposition_ = d;
    rangee_->setDirection(d == Disposition::enLigne ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    pileDeBoutons_->setDirection(d == Disposition::empiles ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    rangee_->setSpacing(d == Disposition::enLigne ? 12 : 8);
    // Moving the buttons changes the height the row needs, so the parent layouts must be told to
    // ask for it again.
    updateGeometry();
}

void RangeeDEvenement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    // An event in progress gets a faint background at 10 % of the link colour, painted first so
    // that the bar stays on top.
    if (evenement_.enCours) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.10));
        p.drawRoundedRect(r, 10, 10);
    }
    // The event's own colour comes first. Without a readable one, an event in progress takes the
    // link colour and the others the border colour.
    const QColor barre = couleurDe(evenement_.couleur)
                             .value_or(Theme::couleur(evenement_.enCours ? &Palette::lien : &Palette::bordure, this));
    p.setPen(Qt::NoPen);
    p.setBrush(barre);
    // The 6 points removed at the top and bottom match the layout's margins, so the bar is as tall
    // as the content.
    p.drawRoundedRect(QRectF(8, 6, 3, r.height() - 12), 2, 2);
}

// ---- L'en-tête et la section ----

namespace {

// Un bouton de l'en-tête de l'agenda : un texte en capsule, ou un pictogramme (ou le rouet) en rond.
class BoutonDAgenda final : public BoutonBase {
public:
    BoutonDAgenda(std::optional<Picto> picto, std::optional<QString> texte, std::optional<QString> libelle, bool borde,
                  bool actif, bool enCours, std::function<void()> action, QWidget* parent)
        : BoutonBase(parent), picto_(picto), texte_(texte), borde_(borde), actif_(actif), enCours_(enCours) {
        setEnabled(actif);
        BoutonNu::habiller(this);
        if (libelle) {
            setToolTip(*libelle);
            setAccessibleName(*libelle);
        } else if (texte) {
            setAccessibleName(*texte);
        }
        if (texte)
            setFont(Typographie::texte(13, QFont::Normal));
        // The spinner takes the pictogram's place, which paintEvent then skips. At 9 points from
        // the corner, its 14 points are centred in the 32-point circle: 9 + 14 + 9.
        if (enCours) {
            auto* r = new Rouet(13, std::nullopt, this);
            r->setAttribute(Qt::WA_TransparentForMouseEvents);
            r->setGeometry(9, 9, 14, 14);
        }
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
            if (action)
                action();
        });
    }
    QSize sizeHint() const override {
        // A text button gets 10 points on each side: 60 points of text make 80 by 32. The
        // pictogram form is a 32-point circle.
        if (texte_)
            return {QFontMetrics(font()).horizontalAdvance(*texte_) + 20, 32};
        return {32, 32};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A button that is busy is disabled too, yet stays at full strength so that its spinner is
        // readable; the others drop to 0.35 when inactive.
        p.setOpacity(actif_ || enCours_ ? 1 : 0.35);
        // L'éclairage du survol se fond en 0,12 s.
        const double eclaire = actif_ ? survolAnime_->valeur() : 0;
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(borde_ ? QPen(Theme::couleur(&Palette::bordure, this), 1) : QPen(Qt::NoPen));
        // The hover value serves as the background's opacity and, just below, as the share of full
        // ink in the mix, so both fade together. An inactive button stays at 0.
        p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::champ, this), eclaire));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        const QColor encre = Theme::melanger(Theme::couleur(&Palette::encreAttenuee, this),
                                             Theme::couleur(&Palette::encre, this), eclaire);
        if (texte_) {
            p.setPen(encre);
            p.setFont(font());
            p.drawText(rect(), Qt::AlignCenter, *texte_);
        } else if (!enCours_ && picto_) {
            PictoVue::dessiner(p, *picto_, QPointF(8, 8), 16, encre);
        }
        dessinerFocus(p, QRectF(rect()), height() / 2.0);
    }

private:
    std::optional<Picto> picto_;
    std::optional<QString> texte_;
    bool borde_;
    bool actif_;
    bool enCours_;
};

QWidget* enTete(const std::optional<FenetreDAgenda>& fenetre, bool enVol, const SectionAVenir::Actions& a,
                QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto* titre = new Texte(QStringLiteral("À venir"), Typographie::texte(16, QFont::Bold), &Palette::encre, w);
    titre->setAccessibleName(QStringLiteral("À venir"));
    l->addWidget(titre);
    l->addStretch(1);
    // Without a window of days there is nothing to page through, so the heading is the title
    // alone, with no preferences button either.
    if (!fenetre)
        return w;
    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(4);
    auto ajouter = [&](const char* nom, BoutonDAgenda* b) {
        // These names are the ones boutonDEntete searches for, so renaming one breaks the lookup.
        b->setObjectName(QString::fromLatin1(nom));
        boutons->addWidget(b);
    };
    ajouter("preferences", new BoutonDAgenda(Picto::jauge, std::nullopt, QStringLiteral("Préférences de l'agenda"),
                                             false, true, false, a.regler, w));
    // The way back to page 0 appears on later pages only, since on page 0 it would lead nowhere.
    if (fenetre->page > 0)
        ajouter("aujourdhui", new BoutonDAgenda(std::nullopt, QStringLiteral("Aujourd'hui"), std::nullopt, false, true,
                                                false, [aller = a.aller] { aller(0); }, w));
    // The optional page number is copied into the lambda, because the window it comes from may be
    // gone by the time of the click.
    const auto precedente = fenetre->precedente;
    ajouter("plusTot", new BoutonDAgenda(Picto::chevronGauche, std::nullopt, QStringLiteral("Trois jours plus tôt"),
                                         false, precedente.has_value() && !enVol, false,
                                         [aller = a.aller, precedente] {
                                             if (precedente)
                                                 aller(*precedente);
                                         },
                                         w));
    const auto suivante = fenetre->suivante;
    // This button also receives enVol as its busy state, so the spinner shows here while the
    // earlier-days button is merely disabled.
    ajouter("plusTard", new BoutonDAgenda(Picto::chevronDroit, std::nullopt, QStringLiteral("Trois jours plus tard"),
                                          true, suivante.has_value() && !enVol, enVol,
                                          [aller = a.aller, suivante] {
                                              if (suivante)
                                                  aller(*suivante);
                                          },
                                          w));
    l->addLayout(boutons);
    return w;
}

}  // namespace

SectionAVenir::SectionAVenir(const AgendaDAccueil& agenda, bool etroit, const std::optional<QString>& demarrage,
                             bool enVol, Actions actions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("aVenir"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(enTete(agenda.fenetre, enVol, actions, this));
    const Accueil::Forme forme = Accueil::forme(agenda);
    // The kind is kept apart from the body, since a section of kind rien has no body widget to
    // deduce it from.
    forme_ = forme.genre;
    QWidget* contenu = nullptr;
    switch (forme.genre) {
    case Accueil::Forme::Genre::rien:
        break;
    case Accueil::Forme::Genre::phrase: {
        auto* carte = new Carte(0, false, this);
        auto* t = new Texte(forme.phrase, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, carte);
        t->setObjectName(QStringLiteral("phrase"));
        t->setWordWrap(true);
        t->setContentsMargins(18, 16, 18, 16);
        carte->contenu()->addWidget(t);
        contenu = carte;
        break;
    }
    // This kind requires forme.invitation to hold a value, as it is read below without a test.
    case Accueil::Forme::Genre::invitation: {
        auto* bloc = new QWidget(this);
        bloc->setObjectName(QStringLiteral("invitation"));
        auto* b = new QHBoxLayout(bloc);
        b->setContentsMargins(18, 18, 18, 18);
        b->setSpacing(16);
        auto* textes = new QVBoxLayout;
        textes->setSpacing(2);
        auto* titre = new Texte(forme.invitation->titre, Typographie::texte(14, QFont::DemiBold), &Palette::encre, bloc);
        titre->setWordWrap(true);
        textes->addWidget(titre);
        auto* texte = new Texte(forme.invitation->texte, Typographie::texte(13, QFont::Normal),
                                &Palette::encreAttenuee, bloc);
        texte->setWordWrap(true);
        texte->definirInterligne(3);
        textes->addWidget(texte);
        b->addLayout(textes, 1);
        // An empty label means no button; the texts then take the full width of the frame.
        if (!forme.invitation->bouton.isEmpty())
            b->addWidget(new BoutonDeBloc(forme.invitation->bouton, BoutonDeBloc::Tete::picto, false, actions.connecter,
                                          Picto::prise, bloc));
        // Le cadre pointillé de l'invitation.
        class Cadre final : public QObject {
        public:
            using QObject::QObject;
            // The filter runs before the widget handles its own paint event. Returning false lets
            // that handling go on, so the frame is added without replacing anything.
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint) {
                    auto* w = static_cast<QWidget*>(o);
                    QPainter p(w);
                    p.setRenderHint(QPainter::Antialiasing);
                    QPen pen(melangeBordure(w), 1.5, Qt::CustomDashLine);
                    // Dash lengths are multiples of the pen width, so dividing by 1.5 gives dashes
                    // of 5 points and gaps of 4.
                    pen.setDashPattern({5 / 1.5, 4 / 1.5});
                    p.setPen(pen);
                    p.drawRoundedRect(QRectF(w->rect()).adjusted(0.75, 0.75, -0.75, -0.75), 18, 18);
                }
                return false;
            }
        };
        // The filter is a child of the block it watches, so both are destroyed together and
        // nothing needs to be removed by hand.
        bloc->installEventFilter(new Cadre(bloc));
        contenu = bloc;
        break;
    }
    case Accueil::Forme::Genre::jours: {
        auto* carte = new Carte(0, false, this);
        carte->contenu()->setSpacing(0);
        // The line is placed before each day except the first, so three days get two lines and
        // none dangles at either end.
        bool premier = true;
        for (const JourDAccueil& jour : agenda.jours) {
            if (!premier)
                carte->contenu()->addWidget(new FiletPointille(carte));
            premier = false;
            auto* j = new QWidget(carte);
            // When narrow, the date sits above its events instead of beside them. The cast gives
            // both branches a common type for the conditional expression.
            QBoxLayout* jl = etroit ? static_cast<QBoxLayout*>(new QVBoxLayout(j)) : new QHBoxLayout(j);
            jl->setContentsMargins(18, 14, 18, 14);
            jl->setSpacing(8);
            auto* date = new QWidget(j);
            // The number, the month and the day are separate labels on screen; this joins them so
            // that they can be read as one date.
            date->setAccessibleName(jour.numero + u' ' + jour.mois + u' ' + jour.jourCourt);
            auto* d = new QHBoxLayout(date);
            d->setContentsMargins(0, etroit ? 0 : 2, 0, 0);
            d->setSpacing(8);
            d->addWidget(new Texte(jour.numero, Typographie::chiffresTabulaires(Typographie::texte(26, QFont::Bold)),
                                   &Palette::encre, date),
                         0, Qt::AlignTop);
            auto* mj = new QVBoxLayout;
            mj->setSpacing(1);
            mj->addWidget(new Texte(jour.mois, Typographie::texte(12, QFont::DemiBold), &Palette::encre, date));
            mj->addWidget(new Texte(jour.jourCourt, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, date));
            mj->addStretch();
            d->addLayout(mj);
            d->addStretch();
            // A fixed width makes the events of all the days start at the same place, whatever the
            // length of the month's name.
            if (!etroit)
                date->setFixedWidth(112);
            jl->addWidget(date, 0, Qt::AlignTop);
            auto* evts = new QVBoxLayout;
            evts->setSpacing(4);
            for (const EvenementDAccueil& e : jour.evenements) {
                // Each callback holds its own copy of the event, because the agenda received by
                // reference need not outlive this constructor.
                auto* r = new RangeeDEvenement(
                    e, demarrage, [a = actions.demarrer, e](bool rejoindre) { if (a) a(e, rejoindre); },
                    [a = actions.preparer, e] { if (a) a(e); }, j);
                evts->addWidget(r);
                rangees_.append(r);
            }
            jl->addLayout(evts, 1);
            carte->contenu()->addWidget(j);
        }
        contenu = carte;
        break;
    }
    }
    enVol_ = enVol;
    contenu_ = contenu;
    if (contenu) {
        // The invitation keeps the name it was given above; the other bodies are called "contenu".
        contenu->setObjectName(contenu->objectName().isEmpty() ? QStringLiteral("contenu") : contenu->objectName());
        // Only the body is dimmed; the heading stays clear, with its spinner visible.
        if (enVol) {
            auto* effet = new QGraphicsOpacityEffect(contenu);
            effet->setOpacity(0.6);
            contenu->setGraphicsEffect(effet);
        }
        l->addWidget(contenu);
    }
}

double SectionAVenir::opaciteDuContenu() const {
    // No body and no effect both read as full opacity, since a body at rest outside a flight
    // carries no effect.
    const auto* effet = contenu_ ? qobject_cast<QGraphicsOpacityEffect*>(contenu_->graphicsEffect()) : nullptr;
    return effet ? effet->opacity() : 1;
}

void SectionAVenir::partirDe(double opacite) {
    const double cible = enVol_ ? 0.6 : 1;
    // Leaving early is enough in these three cases: there is no body, no distance to cover, or
    // reduced motion is wanted, and the constructor has already set the final opacity.
    if (!contenu_ || opacite == cible || Theme::mouvementReduit())
        return;
    auto* effet = qobject_cast<QGraphicsOpacityEffect*>(contenu_->graphicsEffect());
    // A section built outside a flight has no effect yet, so one is added for the time of the
    // fade.
    if (!effet) {
        effet = new QGraphicsOpacityEffect(contenu_);
        contenu_->setGraphicsEffect(effet);
    }
    effet->setOpacity(opacite);
    // The animator belongs to the body, which is also the context of the connection, so destroying
    // the body in mid-fade ends both.
    auto* voile = new Animateur(opacite, contenu_);
    connect(voile, &Animateur::change, contenu_, [this, effet, voile, cible](double v) {
        effet->setOpacity(v);
        // The cleanup below waits for the signal that arrives once the movement has ended.
        if (voile->enMouvement())
            return;
        // Deletion is deferred because this code runs inside a signal sent by the animator itself.
        voile->deleteLater();
        // Pleine, l'opacité se dessine mieux sans effet.
        if (cible >= 1)
            contenu_->setGraphicsEffect(nullptr);
    });
    // The target is set after connecting so that no step is missed. A fade from 1 to 0.6 keeps its
    // effect at the end, while one up to 1 removes it.
    voile->viser(cible, dureeDuVoile);
}

QAbstractButton* SectionAVenir::boutonDEntete(const QString& nom) const {
    // The search covers all descendants and returns nullptr when the button was not created, as
    // for "aujourdhui" on page 0.
    return findChild<QAbstractButton*>(nom);
}
