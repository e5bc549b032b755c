/*
 * Builds the widgets that make up the head of a note: icon button, banners, trail of parent pages,
 * meeting card, property block and tab selector. State comes in through constructors and models,
 * and user actions leave through callbacks, model calls or a posted notification. Colours travel
 * as roles and are resolved against the widget being drawn. The meeting card keeps its own open or
 * folded state and animates it, while the property block throws its rows away and rebuilds them
 * whenever its model reports a change. Callbacks that may outlive their target hold a QPointer and
 * test it first.
 */
#include "UI/EnteteNote/PiecesDeTete.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Issue.h"
#include "Core/Modeles/NotesBlocs/SousPages.h"
#include "Core/NoteBarre/DatesDeNote.h"
#include "Core/Notifications.h"
#include "Core/PageNote/CarteDeReunion.h"
#include "Core/PageNote/FeuillePropriete.h"
#include "UI/Annonce/BanniereDeCommunication.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/IconeDeNoteVue.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "UI/EditeurBlocs/CartesDeBloc.h"
#include "UI/ReunionDeNote/ControlesDePropriete.h"
#include "UI/ReunionDeNote/FeuillePropriete.h"
#include "UI/ReunionDeNote/LigneDeProprietes.h"
#include "UI/ReunionDeNote/LignePropriete.h"
#include "UI/ReunionDeNote/MenuAjoutPropriete.h"
#include "UI/SelecteurIconeNote/SelecteurIconeNote.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Makes a button look like plain coloured text. The role is captured rather than a colour, so the
// actual ink is looked up inside the callback for the widget it receives.
void teinter(QPushButton* b, Role encre) {
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    Theme::suivrePalette(b, [encre](QPalette& p, const QWidget* vue) {
        p.setColor(QPalette::ButtonText, Theme::couleur(encre, vue));
        p.setColor(QPalette::Button, Qt::transparent);
    });
}

// Paints a rounded background over the widget's whole area, with an optional one-pixel border. It
// opens its own QPainter, so it has to be called from a paintEvent.
void carte(QWidget* vue, Role fond, double rayon = 10, bool filet = true) {
    QPainter p(vue);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    // The half-pixel inset centres the one-pixel pen on whole pixels: on a widget 100 wide the
    // path runs from 0.5 to 99.5, and the stroke covers 0 to 1 and 99 to 100 without blurring or
    // being cut off.
    const QRectF r = QRectF(vue->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    forme.addRoundedRect(r, rayon, rayon);
    p.fillPath(forme, Theme::couleur(fond, vue));
    if (!filet)
        return;
    p.setPen(QPen(Theme::couleur(&Palette::bordure, vue), 1));
    p.drawPath(forme);
}

}  // namespace

QLabel* PiecesDeTete::etiquette(const QString& texte, double taille, QFont::Weight poids, Role role, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setFont(Typographie::texte(taille, poids));
    // Plain text stops Qt from guessing rich text: a title containing <b> shows those characters
    // as typed.
    l->setTextFormat(Qt::PlainText);
    Theme::suivrePalette(
        l, [role](QPalette& p, const QWidget* vue) { p.setColor(QPalette::WindowText, Theme::couleur(role, vue)); });
    return l;
}

// ---- L'icône ----

BoutonIconeNote::BoutonIconeNote(std::optional<QString> icone, bool peutEcrire, double taille,
                                 std::function<void(std::optional<QString>)> changer, QWidget* parent)
    : QWidget(parent), icone_(std::move(icone)), changer_(std::move(changer)) {
    // Three cases follow: an icon to show, an invitation to add one for a writer, or nothing at
    // all. An empty string counts as no icon.
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    if (icone_ && !icone_->isEmpty()) {
        bouton_ = new QPushButton(this);
        bouton_->setAccessibleName(QStringLiteral("Changer l'icône de la note"));
        bouton_->setToolTip(QStringLiteral("Changer l'icône de la note"));
        // Une icône du catalogue à 1,14 fois la taille, un émoji à la taille même.
        const int cote = int(std::ceil(tailleDuCatalogue * taille));
        // The side is rounded up so that the larger catalogue drawing is not cropped. With the
        // factor of 1.14 and a size of 28, 31.92 becomes 32.
        bouton_->setFixedSize(cote, cote);
        // A reader still sees the icon, but the disabled button emits no click and so the picker
        // cannot be opened from it.
        bouton_->setEnabled(peutEcrire);
        teinter(bouton_, &Palette::encre);
        vue_ = new IconeDeNoteVue(icone_, tailleDuCatalogue * taille, taille, bouton_);
        // The icon view covers the button. Without this attribute it would take the mouse events
        // and the button would not be clicked.
        vue_->setAttribute(Qt::WA_TransparentForMouseEvents);
        vue_->move(0, 0);
    } else if (peutEcrire) {
        bouton_ = new QPushButton(QStringLiteral("Ajouter une icône"), this);
        bouton_->setFont(Typographie::texte(13, QFont::Normal));
        teinter(bouton_, &Palette::encreTertiaire);
        // Le visage souriant devant le texte, dans la même encre, repeint quand l'aspect change.
        QPushButton* b = bouton_;
        // The pixmap is allocated in physical pixels and drawn in logical ones: at a ratio of 2 it
        // holds 28 by 28 pixels for a 14 by 14 face, which keeps it sharp. The lambda reads the
        // ratio and the colour again on each call.
        const auto visage = [b] {
            const double dpr = b->devicePixelRatioF();
            QPixmap pixels(QSize(14, 14) * dpr);
            pixels.setDevicePixelRatio(dpr);
            pixels.fill(Qt::transparent);
            QPainter p(&pixels);
            p.setRenderHint(QPainter::Antialiasing);
            PictoVue::dessiner(p, Picto::sourire, QPointF(0, 0), 14, Theme::couleur(&Palette::encreTertiaire, b), 1.5);
            // The painter is ended before the pixmap is copied into the icon, since a pixmap
            // should not be shared while it is still being painted on.
            p.end();
            b->setIcon(QIcon(pixels));
        };
        b->setIconSize(QSize(14, 14));
        visage();
        Theme::suivreAspect(b, visage);
    } else {
        // Neither an icon nor the right to add one: the widget hides and returns before the layout
        // and the click connection, which both need a button.
        hide();
        return;
    }
    rangee->addWidget(bouton_);
    rangee->addStretch();
    connect(bouton_, &QPushButton::clicked, this, &BoutonIconeNote::ouvrirLeChoix);
}

// Opens the icon picker in a popup anchored to the button. A second call while the popup is
// visible does nothing.
void BoutonIconeNote::ouvrirLeChoix() {
    if (choixOuvert())
        return;
    // A previous window that is closed but still waiting for its deferred deletion is removed now.
    // Deleting a null pointer has no effect.
    delete fenetre_.data();
    QWidget* source = bouton_ ? static_cast<QWidget*>(bouton_) : this;
    QWidget* fenetre = Surgissants::creer(source, QStringLiteral("Icône de la note"));
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    auto* pile = new QVBoxLayout(fenetre);
    pile->setContentsMargins(0, 0, 0, 0);
    // The picker may ask to close a window that is already gone, so the closing lambda goes
    // through a QPointer instead of the raw pointer.
    QPointer<QWidget> f(fenetre);
    auto fermer = [f] {
        if (f)
            f->close();
    };
    // La valeur part après la fermeture : l'hôte peut rebâtir l'en-tête et ce bouton.
    QPointer<BoutonIconeNote> moi(this);
    // With WA_DeleteOnClose, close() postpones the deletion to the event loop, so the picker
    // making this call is still there when the value is passed on. The button itself is tested
    // after closing, in case it has been destroyed in the meantime.
    auto changer = [moi, fermer](std::optional<QString> v) {
        fermer();
        if (moi && moi->changer_)
            moi->changer_(std::move(v));
    };
    auto* modele = new SelecteurIconeNoteModele(icone_, changer, fermer, &MagasinIconesQuorel::partage());
    pile->addWidget(new SelecteurIconeNote(modele, fenetre));
    fenetre_ = fenetre;
    // The order counts: the window takes its final size, is then placed relative to its anchor,
    // and is shown last, so it does not appear somewhere else first.
    fenetre->adjustSize();
    Surgissants::Pose pose;
    pose.ancre = Surgissants::ancreDe(source);
    pose.alignement = Surgissants::Alignement::debut;
    pose.ecart = 6;
    pose.marges = Surgissants::margesDe(fenetre);
    Surgissants::poser(fenetre, pose);
    fenetre->show();
}

// Finds the picker inside the popup, or returns null when no popup exists. A popup that is closed
// but not yet destroyed still yields its picker, unlike choixOuvert, which also requires
// visibility.
SelecteurIconeNote* BoutonIconeNote::choix() const {
    return fenetre_ ? fenetre_->findChild<SelecteurIconeNote*>() : nullptr;
}

bool BoutonIconeNote::choixOuvert() const {
    return fenetre_ && fenetre_->isVisible();
}

// ---- Les bandeaux ----

BandeauDeTete::BandeauDeTete(QString texte, std::optional<QString> bouton, std::function<void()> action, Role fond,
                             QWidget* parent)
    : QWidget(parent), fond_(fond) {
    // Lays out wrapping text that takes all the spare width, followed by an optional button.
    // Colour, radius and border are not applied here but read by paintEvent at each paint.
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(14, 10, 10, 10);
    rangee->setSpacing(10);
    texte_ = new Texte(texte, Typographie::texte(13, QFont::Normal), &Palette::encre, this);
    texte_->setWordWrap(true);
    rangee->addWidget(texte_, 1);
    if (bouton) {
        bouton_ = new QPushButton(*bouton, this);
        bouton_->setFont(Typographie::texte(13, QFont::DemiBold));
        teinter(bouton_, &Palette::lien);
        // An empty function is left unconnected, because calling an empty std::function throws.
        // The button is then shown but does nothing.
        if (action)
            connect(bouton_, &QPushButton::clicked, this, action);
        rangee->addWidget(bouton_);
    }
    setAccessibleName(texte);
}

void BandeauDeTete::paintEvent(QPaintEvent*) {
    carte(this, fond_, rayon_, filet_);
}

// Switches the banner to its compact look with a leading pictogram. It inserts a new pictogram on
// every call, so it is meant to be called once, after all the buttons have been added.
void BandeauDeTete::prendreLAllureAuPicto(Picto picto) {
    rayon_ = 13;
    filet_ = false;
    // The cast relies on the constructor having installed a QHBoxLayout. Replacing that layout
    // type would make it invalid.
    auto* rangee = static_cast<QHBoxLayout*>(layout());
    rangee->setContentsMargins(12, 10, 12, 10);
    auto* pictogramme = new PictoVue(picto, 15, std::nullopt, std::nullopt, this);
    pictogramme->definirRole(&Palette::encreAttenuee);
    rangee->insertWidget(0, pictogramme, 0, Qt::AlignVCenter);
    texte_->setFont(Typographie::texte(12, QFont::Normal));
    texte_->definirLignesMax(3);
    // Buttons are restyled by searching the children present now. One added later would keep its
    // 13-point font beside 12-point text.
    for (auto* b : findChildren<QPushButton*>())
        b->setFont(Typographie::texte(12, QFont::DemiBold));
    update();
}

// Returns null without a session, so the caller has to test the result before placing it in a
// layout.
BanniereDeCommunication* Bandeaux::communication(Session* session, QWidget* parent) {
    if (!session)
        return nullptr;
    return new BanniereDeCommunication(QStringLiteral("note"), session, {}, parent);
}

BandeauDeTete* Bandeaux::acces(const QString& texte, QWidget* parent) {
    auto* b = new BandeauDeTete(texte, std::nullopt, nullptr, &Palette::champ, parent);
    b->prendreLAllureAuPicto(Picto::personnes);
    return b;
}

// The separator appears only with a phrase: "Atlas" and "En cours" give "Projet « Atlas » · En
// cours", while an empty phrase gives "Projet « Atlas »".
BandeauDeTete* Bandeaux::projet(const QString& nom, const QString& phrase, QWidget* parent) {
    QString texte = QStringLiteral("Projet « ") + nom + QStringLiteral(" »");
    if (!phrase.isEmpty())
        texte += QStringLiteral(" · ") + phrase;
    return new BandeauDeTete(texte, std::nullopt, nullptr, &Palette::champ, parent);
}

QString Bandeaux::texteDuVerrou(const QString& titulaire) {
    return QStringLiteral("Ouverte en modification sur ") + titulaire +
           QStringLiteral(". Vous la lisez sans pouvoir l'écrire.");
}

BandeauDeTete* Bandeaux::verrou(const QString& titulaire, std::function<void()> afficher, QWidget* parent,
                                std::function<void()> prendreLaMain) {
    // Tested before the constructor call because that same call moves afficher away, and the order
    // in which arguments are evaluated is not fixed. Reading it there could find it already empty.
    const bool avecBouton = bool(afficher);
    auto* b = new BandeauDeTete(texteDuVerrou(titulaire),
                                avecBouton ? std::optional(QStringLiteral("Afficher")) : std::nullopt,
                                std::move(afficher), &Palette::champ, parent);
    if (prendreLaMain) {
        // This second button is added from outside the constructor, so it must exist before
        // prendreLAllureAuPicto runs below, which gives it the same font as the first one.
        auto* prendre = new QPushButton(QStringLiteral("Prendre la main"), b);
        prendre->setObjectName(QStringLiteral("prendreLaMain"));
        prendre->setFont(Typographie::texte(13, QFont::DemiBold));
        teinter(prendre, &Palette::lien);
        QObject::connect(prendre, &QPushButton::clicked, b, std::move(prendreLaMain));
        b->layout()->addWidget(prendre);
    }
    b->prendreLAllureAuPicto(Picto::cadenas);
    return b;
}

// ---- Le fil des pages parentes ----

namespace {

// Un maillon : l'icône de la page quand elle en a une, son titre atténué.
class MaillonDuFil final : public BoutonBase {
public:
    // The link fills its own layout with mouse-transparent content, so that the whole surface
    // reacts as one button.
    MaillonDuFil(const SousPages::Maillon& m, QWidget* parent) : BoutonBase(parent), titre_(m.titre) {
        setAccessibleName(m.nomAccessible);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(4, 2, 4, 2);
        l->setSpacing(4);
        if (m.icone) {
            auto* icone = new IconeDeNoteVue(m.icone, 14, 13, this);
            icone->setAttribute(Qt::WA_TransparentForMouseEvents);
            l->addWidget(icone);
        }
        auto* t = Texte::inerte(m.titre, 13, QFont::Normal, &Palette::encreAttenuee, this);
        t->setWordWrap(false);
        l->addWidget(t);
        // The identifier is copied out because m is a reference to the caller's loop variable,
        // which is gone by the time of a click. The click opens nothing directly: it posts a
        // notification carrying the identifier under "objet".
        const QString id = m.id;
        connect(this, &QAbstractButton::clicked, this,
                [id] { CentreNotifications::defaut().poster(quorelOuvrirNote, {{QStringLiteral("objet"), id}}); });
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (focusClavier())
            dessinerFocus(p, QRectF(rect()), 4);
    }

private:
    QString titre_;
};

}  // namespace

// Lays the parent pages out in one row inside a scroll area with no visible bars, so a long trail
// does not force the header to grow wider.
FilDArianeDeNote::FilDArianeDeNote(const QList<PageDeNote>& fil, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("filDAriane"));
    setAccessibleName(QStringLiteral("Pages parentes"));
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 6);
    auto* defile = new QScrollArea(this);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setWidgetResizable(true);
    defile->viewport()->setAutoFillBackground(false);
    defile->setAutoFillBackground(false);
    auto* rangee = new QWidget;
    rangee->setAutoFillBackground(false);
    auto* l = new QHBoxLayout(rangee);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    bool premier = true;
    for (const auto& m : SousPages::maillons(fil)) {
        // The chevron goes before each link except the first, so three pages give two chevrons and
        // none is left dangling at either end.
        if (!premier) {
            auto* chevron = new PictoVue(Picto::chevronDroit, 11, std::nullopt, std::nullopt, rangee);
            chevron->definirRole(&Palette::encreTertiaire);
            l->addWidget(chevron, 0, Qt::AlignVCenter);
        }
        premier = false;
        l->addWidget(new MaillonDuFil(m, rangee), 0, Qt::AlignVCenter);
    }
    l->addStretch(1);
    // The scroll area takes ownership of the row here. The height is fixed afterwards from the
    // row's size hint, which by now takes in all the links.
    defile->setWidget(rangee);
    defile->setFixedHeight(rangee->sizeHint().height());
    pile->addWidget(defile);
    // A note without parents hides the whole trail, including its 6-pixel bottom margin.
    setVisible(!fil.isEmpty());
}

// MaillonDuFil has no Q_OBJECT, so findChildren cannot search for it directly. The search goes
// through BoutonBase, and dynamic_cast keeps the links. They come back in creation order, which is
// the order of the trail.
QList<QAbstractButton*> FilDArianeDeNote::maillons() const {
    QList<QAbstractButton*> r;
    for (auto* b : findChildren<BoutonBase*>())
        if (dynamic_cast<MaillonDuFil*>(b))
            r << b;
    return r;
}

// ---- La réunion ----

namespace {

// La ligne de tête : calendrier, titre et moment, chevron ; plus marqués au survol.
class TeteDeCarte final : public BoutonBase {
public:
    TeteDeCarte(QString texte, QWidget* parent) : BoutonBase(parent), texte_(std::move(texte)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Changes the chevron alone. The card decides the state and pushes it here from actualiser.
    void definirOuverte(bool ouverte) {
        ouverte_ = ouverte;
        update();
    }
    QSize sizeHint() const override {
        // Adds up what paintEvent draws: 12 for the calendar, 6 of gap, the text, 6 of gap, 12 for
        // the chevron. A text 100 wide asks for 136. These numbers and those of paintEvent must
        // change together.
        const QFontMetricsF fm(police());
        return {int(std::ceil(12 + 6 + fm.horizontalAdvance(texte_) + 6 + 12)), int(std::ceil(std::max(12.0, fm.height()) + 4))};
    }
    // Leaves 24 pixels for the text, 60 in all, so the card can shrink and elide its title instead
    // of imposing the full width.
    QSize minimumSizeHint() const override { return {12 + 6 + 24 + 6 + 12, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = Theme::couleur(survole() ? &Palette::encreAttenuee : &Palette::encreTertiaire, this);
        const double milieu = height() / 2.0;
        PictoVue::dessiner(p, Picto::calendrier, QPointF(0, milieu - 6), 12, c);
        const QFontMetricsF fm(police());
        // The text gets what the two pictograms and their gaps leave: 164 pixels in a width of
        // 200. The floor at zero covers a widget narrower than 36.
        const double place = std::max(0.0, width() - 12.0 - 6 - 6 - 12);
        const QString t = fm.elidedText(texte_, Qt::ElideRight, place);
        // Measured on the elided text, so the chevron sits 6 pixels after the last visible
        // character and not at the right edge.
        const double largeur = fm.horizontalAdvance(t);
        p.setFont(police());
        p.setPen(c);
        p.drawText(QRectF(18, 0, place, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, t);
        PictoVue::dessiner(p, ouverte_ ? Picto::chevronHaut : Picto::chevronBas, QPointF(18 + largeur + 6, milieu - 6),
                           12, c);
        if (focusClavier())
            dessinerFocus(p, QRectF(rect()), 4);
    }
    // The ink depends on survole(), so both entering and leaving ask for a repaint once the base
    // class has handled the event.
    void enterEvent(QEnterEvent* e) override {
        BoutonBase::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override {
        BoutonBase::leaveEvent(e);
        update();
    }

private:
    // One font serves both measuring and painting. If the two differed, the text would be elided
    // too early or run under the chevron.
    static QFont police() { return Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)); }
    QString texte_;
    bool ouverte_ = false;
};

// Une rangée du détail : le pictogramme sur la première ligne, le contenu, puis l'espace.
QWidget* rangee(std::optional<Picto> picto, QWidget* contenu, QWidget* parent) {
    // The row takes ownership of its content through setParent, which is why callers may build
    // that content without a parent. Without a pictogram the content starts at the left edge.
    auto* r = new QWidget(parent);
    auto* l = new QHBoxLayout(r);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    if (picto) {
        auto* pv = new PictoVue(*picto, 12, std::nullopt, std::nullopt, r);
        pv->definirRole(&Palette::encreTertiaire);
        l->addWidget(pv, 0, Qt::AlignTop);
        pv->setContentsMargins(0, 2, 0, 0);
    }
    contenu->setParent(r);
    l->addWidget(contenu, 1);
    return r;
}

Texte* texteDeDetail(const QString& t, Role role, QWidget* parent, bool selectionnable = false) {
    auto* v = new Texte(t, Typographie::texte(12, QFont::Normal), role, parent);
    v->setWordWrap(true);
    if (selectionnable)
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return v;
}

}  // namespace

// Builds the header line, then one detail row for each piece of information the event provides.
// Missing ones create no widget, so description_ and boutonDescription_ have to be tested before
// use elsewhere.
CarteReunion::CarteReunion(const VueEvenementDeNote& e, bool repliee, std::function<void()> basculer, QWidget* parent)
    : QWidget(parent), evenement_(e), ouverte_(!repliee) {
    setObjectName(QStringLiteral("carteReunion"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    auto* tete = new TeteDeCarte(CarteDeReunion::texteDeTete(e), this);
    tete->setAccessibleName(CarteDeReunion::nomAccessible(e));
    bascule_ = tete;
    colonne->addWidget(tete);
    // Passing the current open state as the wanted folded state flips it: an open card passes true
    // and folds. The host is told afterwards, and from a click only; calling definirRepliee
    // directly does not trigger basculer.
    connect(tete, &QAbstractButton::clicked, this, [this, basculer = std::move(basculer)] {
        definirRepliee(ouverte_);
        if (basculer)
            basculer();
    });

    const auto d = CarteDeReunion::details(e);
    details_ = new QWidget(this);
    auto* pile = new QVBoxLayout(details_);
    pile->setContentsMargins(18, 0, 0, 4);
    pile->setSpacing(5);
    if (d.origine) {
        // Text, separator and link are independent options sharing one row. The trailing stretch
        // keeps them grouped on the left.
        auto* o = new QWidget;
        auto* l = new QHBoxLayout(o);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        if (d.origine->texte)
            l->addWidget(texteDeDetail(*d.origine->texte, &Palette::encreTertiaire, o));
        if (d.origine->separateur)
            l->addWidget(texteDeDetail(QStringLiteral("·"), &Palette::encreTertiaire, o));
        if (d.origine->lien) {
            auto* lien = new LienSortant(QStringLiteral("Ouvrir dans l'agenda"), d.origine->lien->toString(), 12, true,
                                         std::nullopt, o);
            lien->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            l->addWidget(lien);
        }
        l->addStretch(1);
        pile->addWidget(rangee(std::nullopt, o, details_));
    }
    if (d.lieu)
        pile->addWidget(rangee(Picto::epingle, texteDeDetail(*d.lieu, &Palette::encre, nullptr, true), details_));
    if (d.visio) {
        auto* lien = new LienSortant(d.texteVisio, d.visio->toString(), 12, false, std::nullopt);
        pile->addWidget(rangee(Picto::camera, lien, details_));
    }
    if (d.organisateur) {
        auto* t = texteDeDetail(d.organisateur->nom, &Palette::encre, nullptr);
        t->setToolTip(d.organisateur->infobulle);
        pile->addWidget(rangee(Picto::personneRonde, t, details_));
    }
    if (d.participants)
        pile->addWidget(rangee(Picto::personnes, texteDeDetail(*d.participants, &Palette::encre, nullptr), details_));
    if (d.description) {
        auto* bloc = new QWidget;
        auto* l = new QVBoxLayout(bloc);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        auto* t = texteDeDetail(*d.description, &Palette::encre, bloc, true);
        // The 3 pixels of extra line spacing are counted again in plafondDeDescription. Changing
        // one without the other would cut a line in the wrong place.
        t->definirInterligne(3);
        description_ = t;
        l->addWidget(t);
        // Only a long description receives the button. Its presence also tells actualiser that the
        // height has to be capped.
        if (CarteDeReunion::descriptionLongue(*d.description)) {
            auto* b = new QPushButton(QStringLiteral("Afficher tout"), bloc);
            b->setFont(Typographie::texte(12, QFont::Normal));
            teinter(b, &Palette::encreAttenuee);
            boutonDescription_ = b;
            // The flag changes first because both calls read it: actualiser sets the label and the
            // cap, then animerLaDescription works out the target height.
            connect(b, &QAbstractButton::clicked, this, [this] {
                descriptionEntiere_ = !descriptionEntiere_;
                actualiser();
                animerLaDescription();
            });
            l->addWidget(b, 0, Qt::AlignLeft);
        }
        pile->addWidget(rangee(Picto::listeCochee, bloc, details_));
    }
    colonne->addWidget(details_);
    // The effect belongs to details_ once installed. It starts disabled, and fondre turns it on
    // while the opacity is below 1.
    voile_ = new QGraphicsOpacityEffect(details_);
    voile_->setEnabled(false);
    details_->setGraphicsEffect(voile_);
    // The animator starts directly at the value matching the initial state, so a card created open
    // or folded does not fade in at construction.
    fondu_ = new Animateur(ouverte_ ? 1 : 0, this);
    connect(fondu_, &Animateur::change, this, &CarteReunion::fondre);
    details_->setVisible(ouverte_);
    actualiser();
}

double CarteReunion::opaciteDesDetails() const {
    // Tests isHidden and not isVisible, so that details which are open inside a card not yet shown
    // still report their real opacity.
    return details_->isHidden() ? 0 : fondu_->valeur();
}

// Applies one step of the fade. It is called by the animator and also directly by actualiser when
// the card is off screen.
void CarteReunion::fondre(double opacite) {
    // Opaques, les détails se peignent sans l'effet ; effacés, ils partent.
    voile_->setOpacity(opacite);
    voile_->setEnabled(opacite < 1);
    // The target is checked as well as the value: at the start of an opening the opacity is 0 but
    // the target is 1, and hiding the details then would undo the show that has just taken place.
    if (opacite <= 0 && fondu_->cible() <= 0)
        details_->hide();
}

// Moves the description's maximum height between two values. When the card or its details are not
// visible it returns, and the cap set by actualiser stands.
void CarteReunion::animerLaDescription() {
    if (!description_ || !isVisible() || !details_->isVisible())
        return;
    // De la hauteur montrée à celle du texte entier, ou à ses six lignes ; entier, il n'a plus de plafond à la fin.
    const int depart = description_->height();
    const int fin = descriptionEntiere_ ? description_->heightForWidth(description_->width()) : plafondDeDescription();
    // A height of zero or less means the text gave no usable height for this width, and an equal
    // height leaves nothing to animate.
    if (fin <= 0 || fin == depart)
        return;
    // Created at the first use, then reused. That is why actualiser tests hauteur_ for null before
    // asking whether it is moving.
    if (!hauteur_) {
        hauteur_ = new Animateur(depart, this);
        connect(hauteur_, &Animateur::change, this, [this](double v) {
            // While moving, the cap follows the animated value, rounded to whole pixels. At rest
            // on the full text it is lifted, so the text can grow taller if the card later becomes
            // narrower.
            const bool fini = !hauteur_->enMouvement();
            description_->setMaximumHeight(fini && descriptionEntiere_ ? QWIDGETSIZE_MAX : int(std::lround(v)));
            updateGeometry();
        });
    }
    // Brings the animator back to the present height without delay. If that jump reports a change,
    // the handler above sees no movement and may lift the cap, so the cap is set to the starting
    // height just after, before the real movement begins.
    hauteur_->viser(depart, 0);
    description_->setMaximumHeight(depart);
    hauteur_->viser(fin, Theme::mouvementReduit() ? 0 : dureeDuFondu);
}

// Gives the height of the shortened description: a line spacing of 15 plus 3, times six lines,
// makes 108 pixels. The result is rounded up so the last line is not clipped.
int CarteReunion::plafondDeDescription() const {
    const double ligne = QFontMetricsF(description_->font()).lineSpacing() + 3;
    return int(std::ceil(ligne * CarteDeReunion::lignesDeDescription));
}

void CarteReunion::definirRepliee(bool repliee) {
    // Already in the requested state: nothing is restarted, so a host may send the same state
    // again without disturbing a fade.
    if (ouverte_ == !repliee)
        return;
    ouverte_ = !repliee;
    actualiser();
}

// Brings header, details, description and button into line with ouverte_ and descriptionEntiere_.
// It can be called again at any time, and the constructor ends with it.
void CarteReunion::actualiser() {
    static_cast<TeteDeCarte*>(bascule_)->definirOuverte(ouverte_);
    bascule_->setAccessibleDescription(CarteDeReunion::valeurAccessible(ouverte_));
    // À l'écran, le dépli et le repli passent par le fondu ; hors de l'écran, d'un coup.
    if (ouverte_ && details_->isHidden())
        details_->show();
    // An opening shows the details before the fade, since a hidden widget paints nothing. A
    // folding leaves them shown, and fondre hides them when the fade reaches zero.
    fondu_->viser(ouverte_ ? 1 : 0, isVisible() && !Theme::mouvementReduit() ? dureeDuFondu : 0);
    // Off screen the final state is applied by hand, so it does not depend on the animator
    // reporting a change when its value was already the right one.
    if (!isVisible())
        fondre(fondu_->valeur());
    // During a height animation the cap belongs to the animator, and writing it here would make
    // the text jump. Otherwise it is limited if there is a button and the text is not fully shown.
    if (description_ && !(hauteur_ && hauteur_->enMouvement())) {
        const bool limitee = boutonDescription_ && !descriptionEntiere_;
        description_->setMaximumHeight(limitee ? plafondDeDescription() : QWIDGETSIZE_MAX);
    }
    if (boutonDescription_)
        boutonDescription_->setText(descriptionEntiere_ ? QStringLiteral("Masquer") : QStringLiteral("Afficher tout"));
    updateGeometry();
}

// ---- Les propriétés ----

ProprietesReunion::ProprietesReunion(ProprietesDeNoteModele* bloc, API* api, QWidget* parent)
    : QWidget(parent), bloc_(bloc), api_(api) {
    setObjectName(QStringLiteral("proprietes"));
    colonne_ = new QVBoxLayout(this);
    colonne_->setContentsMargins(0, 0, 0, 12);
    colonne_->setSpacing(0);
    // Rebâti après coup : la rangée qui a changé l'état finit son geste d'abord.
    connect(bloc_, &ProprietesDeNoteModele::change, this, &ProprietesReunion::reconstruire, Qt::QueuedConnection);
    // La feuille d'une propriété, tant que le bloc en montre une.
    feuille_ = new Liaison<bool>(false, this);
    QPointer<ProprietesDeNoteModele> garde = bloc_;
    // The binding takes three functions: whether to show, how to close, and how to build the
    // sheet. Closing lowers the flag, then tells the model only if it still holds a sheet, so
    // passing through both closing paths does not close it twice.
    new FeuilleLiee(
        this, feuille_, [this] { return feuille_->valeur(); },
        [this, garde] {
            feuille_->definir(false);
            if (garde && garde->feuille())
                garde->fermerFeuille();
        },
        [this, garde]() -> FeuilleDeDialogue* {
            if (!garde || !garde->feuille())
                return nullptr;
            // The mode is copied because the model may drop its sheet while the validation is
            // still running.
            const ModeFeuillePropriete mode = *garde->feuille();
            auto* modele = new FeuilleProprieteModele(
                mode, garde->vue() ? garde->vue()->genres : QList<GenreDePropriete>{},
                [garde, mode](QString nom, QString genre) -> QCoro::Task<bool> {
                    if (!garde)
                        co_return false;
                    // After this wait the coroutine reads nothing but the local result, so it
                    // depends neither on the model nor on the lambda's captures still being there.
                    const bool fait = co_await garde->valider(mode, std::move(nom), std::move(genre));
                    co_return fait;
                });
            return FeuillePropriete::creer(modele, [this, garde] {
                feuille_->definir(false);
                if (garde && garde->feuille())
                    garde->fermerFeuille();
            });
        });
    // The first build is direct, so the block has its content on leaving the constructor. Later
    // ones come through the queued connection.
    reconstruire();
}

bool ProprietesReunion::feuilleOuverte() const {
    return feuille_->valeur();
}

// Without a model or a view the block counts as empty. A property still being added counts as a
// row, so the block keeps its margin and its line while waiting.
bool ProprietesReunion::vide() const {
    if (!bloc_ || !bloc_->vue())
        return true;
    return bloc_->vue()->proprietes.isEmpty() && !bloc_->attente();
}

QList<LigneProprieteVue*> ProprietesReunion::rangees() const {
    return findChildren<LigneProprieteVue*>(Qt::FindDirectChildrenOnly);
}

// Empties the column and rebuilds it from the model's present view. No row is reused, so anything
// that must survive a change has to live in the model.
void ProprietesReunion::reconstruire() {
    while (auto* item = colonne_->takeAt(0)) {
        if (auto* w = item->widget()) {
            // Deletion is deferred in case a row is still in use further up the call stack. Hiding
            // it at once keeps the old row from showing through the new ones until then. Spacing
            // items have no widget and are simply deleted.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Both pointed at widgets now waiting for deletion. They are filled again below only if the
    // model calls for them.
    attente_ = nullptr;
    ajout_ = nullptr;
    const bool sansRangee = vide();
    // Sans rangée, le seul menu d'ajout pour qui écrit ; rien pour qui lit.
    setVisible(bloc_ && bloc_->vue() && (!sansRangee || bloc_->peutEcrire()));
    colonne_->setContentsMargins(0, 0, 0, sansRangee ? 0 : 12);
    if (!bloc_ || !bloc_->vue()) {
        // A confirmation may be requested even when there is no view to list, so it is checked
        // before leaving early.
        confirmerSiDemande();
        return;
    }
    // The lambdas given to rows and menu hold this guarded pointer, not this: they may be called
    // after the model has gone, and then do nothing.
    QPointer<ProprietesDeNoteModele> bloc = bloc_;
    const auto envoyer = [bloc](API::IntentionPropriete i) -> QCoro::Task<bool> {
        if (!bloc)
            co_return false;
        const auto note = co_await bloc->envoyer(std::move(i));
        co_return note.has_value();
    };
    for (const auto& p : bloc_->vue()->proprietes) {
        // The key is copied for the lambdas, which outlive both the loop variable and the view it
        // comes from.
        const QString cle = p.cle;
        auto* rangee = new LigneProprieteVue(
            api_, p, bloc_->ecrire(p), bloc_->enEdition() == cle, bloc_->gestesDuLibelle(p),
            [bloc, cle] {
                if (bloc)
                    bloc->commencer(cle);
            },
            [bloc, cle] {
                if (bloc)
                    bloc->finir(cle);
            },
            envoyer, this, bloc_->lotsDeFichiers());
        colonne_->addWidget(rangee);
        // La rangée en édition passe devant ses voisines (son panneau déborde).
        if (bloc_->enEdition() == cle)
            rangee->raise();
    }
    if (const auto a = bloc_->attente()) {
        // The property being added shows as a row with its label and a spinner in place of its
        // value, until the next rebuild.
        auto* rouet = new Rouet(12, std::nullopt);
        rouet->setAccessibleName(QStringLiteral("Ajout en cours"));
        auto* boite = new QWidget;
        auto* h = new QHBoxLayout(boite);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(rouet);
        h->addStretch(1);
        attente_ =
            new LigneDeProprietes(picto(a->type, a->multiple), a->libelle, std::nullopt, false, true, {}, boite, this);
        colonne_->addWidget(attente_);
    }
    if (bloc_->peutEcrire()) {
        // The menu receives a snapshot of the available properties and kinds. Since the whole
        // block is rebuilt on each change, the snapshot is renewed with it.
        MenuAjoutPropriete::Entrees e;
        e.disponibles = bloc_->disponibles();
        e.genres = bloc_->vue()->genres;
        e.choisir = [bloc](const ProprieteDisponible& d) {
            if (bloc)
                lancerEnFond(bloc->afficher(d));
        };
        e.creer = [bloc](const QString& nom, const QString& genre) {
            // The pointer and strings are passed as parameters, not captured: a coroutine copies
            // its parameters into its own frame, while the captures of this temporary lambda would
            // vanish with it at the first suspension.
            if (bloc)
                lancerEnFond([](QPointer<ProprietesDeNoteModele> b, QString n, QString g) -> QCoro::Task<> {
                    if (b)
                        co_await b->valider(ModeFeuillePropriete::creer(), std::move(n), std::move(g));
                }(bloc, nom, genre));
        };
        e.nouvelle = [bloc] {
            if (bloc)
                bloc->ouvrirFeuille(ModeFeuillePropriete::creer());
        };
        e.surOuverture = [bloc](bool ouvert) {
            if (bloc)
                bloc->definirAjoutOuvert(ouvert);
        };
        ajout_ = new MenuAjoutPropriete(std::move(e), this);
        // The 2-pixel gap separates the menu from the rows above. With no rows the menu sits at
        // the very top.
        if (!sansRangee)
            colonne_->addSpacing(2);
        colonne_->addWidget(ajout_, 0, Qt::AlignLeft);
    }
    confirmerSiDemande();
    // The flag is raised only when it is down, so a rebuild that happens while the sheet is open
    // does not present it a second time.
    if (bloc_->feuille() && !feuille_->valeur())
        feuille_->definir(true);
}

// Shows the confirmation the model is asking for. As it runs at each rebuild, confirmationMontree_
// prevents the same request from stacking several dialogs.
void ProprietesReunion::confirmerSiDemande() {
    if (!bloc_ || !bloc_->aConfirmer() || confirmationMontree_)
        return;
    confirmationMontree_ = true;
    // Copied because the model forgets its request when the dialog closes, while the texts and the
    // intention are still needed.
    const ConfirmationPropriete c = *bloc_->aConfirmer();
    // Each confirmation gets its own binding, already true, which the dialog turns false when it
    // goes.
    auto* presentee = new Liaison<bool>(true, this);
    QPointer<ProprietesDeNoteModele> bloc = bloc_;
    confirmationQuorel(
        this, c.titre, *presentee, c.message, c.action, c.destructif, QStringLiteral("Annuler"), std::nullopt,
        [bloc, intention = c.intention] {
            // L'intention gardée : la feuille peut se fermer avant ou après ce rappel.
            if (bloc)
                lancerEnFond([](QPointer<ProprietesDeNoteModele> b, API::IntentionPropriete i) -> QCoro::Task<> {
                    if (b)
                        co_await b->envoyer(std::move(i));
                }(bloc, intention));
        });
    connect(presentee, &LiaisonBase::change, this, [this, presentee, bloc] {
        if (presentee->valeur())
            return;
        // The order of closing and confirming does not matter here: the action carries its own
        // copy of the intention. Lowering the flag lets a later request be shown.
        confirmationMontree_ = false;
        // Partie, confirmée ou non : la confirmation est oubliée.
        if (bloc && bloc->aConfirmer())
            bloc->fermerConfirmation();
        // Deferred because this code runs inside a signal sent by that very object.
        presentee->deleteLater();
    });
}

void ProprietesReunion::paintEvent(QPaintEvent*) {
    // Un filet d'un point au bas du bloc (sans rangée, le menu d'ajout seul, sans filet).
    if (vide())
        return;
    // The line starts at debord and is shortened by twice that amount, on the last pixel row of
    // the block.
    QPainter p(this);
    // Le filet tient la largeur de la colonne, sans le débord des rangées.
    p.fillRect(QRectF(debord, height() - 1, width() - 2 * debord, 1), Theme::couleur(&Palette::separateur, this));
}

// ---- Les onglets ----

QString SegmenteOnglets::libelle(OngletNote o) {
    return o == OngletNote::notes ? QStringLiteral("Notes") : QStringLiteral("Synthèse");
}

OngletDuSegment::OngletDuSegment(OngletNote onglet, bool courant, bool point, double taille, QWidget* parent)
    : QAbstractButton(parent),
      onglet_(onglet),
      courant_(courant),
      point_(point && onglet == OngletNote::synthese),
      taille_(taille) {
    setText(SegmenteOnglets::libelle(onglet));
    setAccessibleName(text());
    setAccessibleDescription(point_ ? SegmenteOnglets::pasAJour : QString());
    // Coché tant qu'il est courant : les aides techniques y lisent l'onglet choisi ; un clic ne le décoche pas.
    setCheckable(true);
    // Set before the connection, so the initial state does not go through the handler below.
    setChecked(courant);
    // Puts the checked state back to courant_. A click on the current tab unchecks it, the handler
    // checks it again, and the second toggled signal agrees with courant_ and stops there. The
    // clicked signal still goes out, so the host learns of the choice.
    connect(this, &QAbstractButton::toggled, this, [this](bool coche) {
        if (coche != courant_)
            setChecked(courant_);
    });
    BoutonNu::habiller(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont OngletDuSegment::police() const {
    return Typographie::texte(taille_, courant_ ? QFont::DemiBold : QFont::Normal);
}

// Width is text plus 14 on each side, plus 19 for the summary's spark and 12 for the dot. A
// summary text 60 wide with a dot gives 60 + 19 + 12 + 28 = 119. paintEvent advances by the same
// steps.
QSize OngletDuSegment::sizeHint() const {
    const QFontMetricsF fm(police());
    double l = fm.horizontalAdvance(text());
    double h = fm.height();
    if (onglet_ == OngletNote::synthese) {
        l += 13 + 6;
        h = std::max(h, 13.0);
    }
    if (point_)
        l += 6 + 6;
    return {int(std::ceil(l + 2 * 14)), int(std::ceil(h + 2 * 5))};
}

void OngletDuSegment::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    if (courant_) {
        // L'ombre d'un point vers le bas, puis la capsule des cartes.
        const double rayon = r.height() / 2;
        QPainterPath ombre;
        ombre.addRoundedRect(r.adjusted(0, 1, 0, 0), rayon, rayon);
        p.fillPath(ombre, QColor::fromRgbF(0, 0, 0, 0.08f));
        QPainterPath capsule;
        capsule.addRoundedRect(r.adjusted(0, 0, 0, -1), rayon, rayon);
        p.fillPath(capsule, Theme::couleur(&Palette::carte, this));
    }
    double x = 14;
    // The current tab's capsule is one pixel shorter to leave room for its shadow, so the content
    // is centred on the capsule: 12.5 instead of 13 for a height of 26.
    const double milieu = (r.height() - (courant_ ? 1 : 0)) / 2;
    if (onglet_ == OngletNote::synthese) {
        PictoVue::dessiner(p, Picto::etincelle, QPointF(x, milieu - 6.5), 13,
                           Theme::couleur(courant_ ? &Palette::lien : &Palette::encreTertiaire, this));
        x += 13 + 6;
    }
    const QFont f = police();
    const QFontMetricsF fm(f);
    p.setFont(f);
    p.setPen(Theme::couleur(courant_ ? &Palette::encre : &Palette::encreAttenuee, this));
    const double l = fm.horizontalAdvance(text());
    // The extra pixel of width absorbs rounding between measuring and drawing, which could
    // otherwise clip the last letter.
    p.drawText(QRectF(x, milieu - fm.height() / 2, l + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (point_) {
        // The dot starts 6 pixels after the text and is 6 wide, which uses up the 12 pixels
        // reserved by sizeHint.
        x += l + 6;
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::lien, this));
        p.drawEllipse(QRectF(x, milieu - 3, 6, 6));
    }
}

SegmenteOnglets::SegmenteOnglets(QList<OngletNote> onglets, OngletNote courant, bool point, double taille,
                                 std::function<void(OngletNote)> choisir, QWidget* parent)
    : QWidget(parent) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(3, 3, 3, 3);
    rangee->setSpacing(0);
    // Ties the selector to the size its tabs ask for, so a parent layout cannot stretch it.
    rangee->setSizeConstraint(QLayout::SetFixedSize);
    for (const OngletNote o : onglets) {
        auto* b = new OngletDuSegment(o, o == courant, point, taille, this);
        // The callback and the tab are captured by value, since both are local to this
        // constructor. It also fires for the tab that is already current, so the host has to
        // accept a repeated choice.
        connect(b, &QAbstractButton::clicked, this, [choisir, o] {
            if (choisir)
                choisir(o);
        });
        rangee->addWidget(b);
    }
}

void SegmenteOnglets::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // A radius of half the height gives fully round ends. The 3-pixel margins of the row leave
    // this track visible around the tabs.
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(capsule, Theme::couleur(&Palette::champ, this));
}
