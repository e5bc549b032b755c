/*
 * Builds the bubble in which a note's icon is picked, as a view driven by its model. Clicks and
 * typing go to the model, whose `change` signal comes back through `actualiser`: a different tab
 * means a full rebuild, otherwise the field is synced and the catalogue grid refreshed. What lies
 * below the header lives under `corps_`, so a tab change replaces that one widget. The small
 * widgets at the top paint the tabs, tiles and fields with the theme's colours.
 */
#include "UI/SelecteurIconeNote/SelecteurIconeNote.h"

#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/IconeDeNoteVue.h"
#include "UI/Composants/Texte.h"
#include "UI/PaletteDeCaracteres/PaletteDeCaracteres.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

using Onglet = SelecteurIconeNoteModele::Onglet;

// Un onglet : son titre, la barre de 2 points dessous quand il est choisi.
class BoutonOnglet final : public BoutonBase {
public:
    BoutonOnglet(QString titre, QWidget* parent) : BoutonBase(parent) {
        setText(titre);
        setAccessibleName(titre);
        setCheckable(true);
    }
    // The height is the text line plus 6: a gap of 4 and the bar of 2. With a line height of 17
    // the hint is 23, and `paintEvent` then puts the text in 0 to 17 and the bar in 21 to 23. Its
    // own 6 and 2 must follow any change made here.
    QSize sizeHint() const override {
        const QFontMetrics fm(Typographie::texte(13, QFont::DemiBold));
        return {fm.horizontalAdvance(text()) + 2, fm.height() + 4 + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor c = Theme::couleur(isChecked() ? &Palette::encre : &Palette::encreTertiaire, this);
        p.setFont(Typographie::texte(13, QFont::DemiBold));
        p.setPen(c);
        p.drawText(QRectF(0, 0, width(), height() - 6), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (isChecked())
            p.fillRect(QRectF(0, height() - 2, width(), 2), Theme::couleur(&Palette::encre, this));
        if (focusClavier())
            dessinerFocus(p, QRectF(rect()), 4);
    }
};

// Une case de grille : un émoji ou une icône du catalogue, sur `carte` quand c'est la valeur de la note.
class CaseDIcone final : public BoutonBase {
public:
    // `dessin` runs at each paint with the tile's full rectangle, so what it captures must live as
    // long as the tile. The width expands with the grid's columns while the height stays at
    // `hauteur`; the low minimum lets columns shrink below the size hint.
    CaseDIcone(QString libelle, bool choisie, int hauteur, std::function<void(QPainter&, const QRectF&)> dessin,
               QWidget* parent)
        : BoutonBase(parent), choisie_(choisie), hauteur_(hauteur), dessin_(std::move(dessin)) {
        setAccessibleName(libelle);
        setToolTip(libelle);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumWidth(10);
    }
    QSize sizeHint() const override { return {hauteur_, hauteur_}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), 8, 8);
        // The note's current value wins over hover: a chosen tile keeps the full colour under the
        // mouse, another takes it at 60 %. Content and focus ring are drawn after the background
        // so that it does not cover them.
        if (choisie_)
            p.fillPath(forme, Theme::couleur(&Palette::carte, this));
        else if (survole())
            p.fillPath(forme, Theme::avecOpacite(Theme::couleur(&Palette::carte, this), 0.6));
        dessin_(p, QRectF(rect()));
        if (focusClavier())
            dessinerFocus(p, QRectF(rect()), 8);
    }
    // The hover tint is decided in `paintEvent`, so entering and leaving both request a repaint
    // after the base class has handled the event.
    void enterEvent(QEnterEvent* e) override {
        BoutonBase::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override {
        BoutonBase::leaveEvent(e);
        update();
    }

private:
    bool choisie_;
    int hauteur_;
    std::function<void(QPainter&, const QRectF&)> dessin_;
};

// Un champ simple sur `carte`, dans un filet `bordure` de ce rayon.
class ChampCarte final : public QLineEdit {
public:
    ChampCarte(double rayon, QWidget* parent) : QLineEdit(parent), rayon_(rayon) {
        setFrame(false);
        Theme::suivrePalette(this, [](QPalette& p, const QWidget* vue) {
            p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, vue));
            // A transparent base keeps QLineEdit from painting its own background over the rounded
            // card drawn before it.
            p.setColor(QPalette::Base, Qt::transparent);
            p.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, vue));
        });
    }

protected:
    // The inner block destroys its painter before the base class opens another on the same widget,
    // as Qt does not allow two active at once. The half-point inset keeps the whole 1-point
    // outline inside the widget.
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath forme;
            forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayon_, rayon_);
            p.fillPath(forme, Theme::couleur(&Palette::carte, this));
            p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
            p.drawPath(forme);
        }
        QLineEdit::paintEvent(e);
    }

private:
    double rayon_;
};

QLabel* petitTitre(const QString& t, QWidget* parent) {
    return new Texte(t, Typographie::texte(11, QFont::Medium), &Palette::encreTertiaire, parent);
}

QLabel* texteDAttente(const QString& t, QWidget* parent) {
    return new Texte(t, Typographie::texte(13, QFont::Normal), &Palette::encreTertiaire, parent);
}

}  // namespace

// `modele` must not be null: its tab is read before the body runs.
SelecteurIconeNote::SelecteurIconeNote(SelecteurIconeNoteModele* modele, QWidget* parent)
    : QWidget(parent), modele_(modele), montre_(modele->onglet()) {
    modele_->setParent(this);
    setObjectName(QStringLiteral("selecteurIconeNote"));
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(16, 16, 16, 16);
    pile->setSpacing(14);
    auto* tete = new QHBoxLayout;
    tete->setSpacing(12);
    ongletEmoji_ = new BoutonOnglet(QStringLiteral("Émoji"), this);
    ongletQuorel_ = new BoutonOnglet(QStringLiteral("Quorel"), this);
    tete->addWidget(ongletEmoji_, 0, Qt::AlignBottom);
    tete->addWidget(ongletQuorel_, 0, Qt::AlignBottom);
    tete->addStretch(1);
    connect(ongletEmoji_, &QAbstractButton::clicked, this, [this] { modele_->choisirOnglet(Onglet::emoji); });
    connect(ongletQuorel_, &QAbstractButton::clicked, this, [this] { modele_->choisirOnglet(Onglet::quorel); });
    // Decided once, at construction. Without this option `supprimer_` stays null, and callers of
    // `supprimer()` must expect it.
    if (modele_->avecSupprimer()) {
        auto* s = new QPushButton(QStringLiteral("Supprimer"), this);
        s->setFlat(true);
        s->setCursor(Qt::PointingHandCursor);
        s->setFont(Typographie::texte(13, QFont::Normal));
        Theme::suivrePalette(s, [](QPalette& p, const QWidget* vue) {
            p.setColor(QPalette::ButtonText, Theme::couleur(&Palette::destructif, vue));
            p.setColor(QPalette::Button, Qt::transparent);
        });
        connect(s, &QAbstractButton::clicked, this, [this] { modele_->supprimer(); });
        supprimer_ = s;
        tete->addWidget(s, 0, Qt::AlignBottom);
    }
    pile->addLayout(tete);
    contenu_ = new QVBoxLayout;
    contenu_->setContentsMargins(0, 0, 0, 0);
    pile->addLayout(contenu_);
    pile->addStretch(1);
    // Connected before the calls to `construireOnglet` and `apparaitre`, so a signal sent during
    // either one reaches the view.
    connect(modele_, &SelecteurIconeNoteModele::change, this, &SelecteurIconeNote::actualiser);
    // `champEmoji_` is null on the Quorel tab, so a focus request arriving there is dropped.
    connect(modele_, &SelecteurIconeNoteModele::focaliser, this, [this] {
        // La palette ouverte avant l'échéance garde le clavier.
        if (champEmoji_ && !(palette_ && palette_->isVisible()))
            champEmoji_->setFocus(Qt::OtherFocusReason);
    });
    // The tab is built before `apparaitre`, so the field already exists if the model asks for the
    // focus at once.
    construireOnglet();
    modele_->apparaitre();
}

QAbstractButton* SelecteurIconeNote::onglet(Onglet o) const {
    return o == Onglet::emoji ? ongletEmoji_ : ongletQuorel_;
}

QList<QAbstractButton*> SelecteurIconeNote::cases() const {
    QList<QAbstractButton*> r;
    if (!corps_)
        return r;
    // `CaseDIcone` declares no Q_OBJECT, so `findChildren` can only search for its base
    // `BoutonBase`; the dynamic_cast then keeps the tiles.
    for (auto* b : corps_->findChildren<BoutonBase*>())
        if (dynamic_cast<CaseDIcone*>(b))
            r << b;
    return r;
}

// Rebuilds the tab's content from the model. `montre_` is updated first because `actualiser`
// compares it with the model's tab; left stale, it would cause a rebuild at each change.
void SelecteurIconeNote::construireOnglet() {
    montre_ = modele_->onglet();
    ongletEmoji_->setChecked(montre_ == Onglet::emoji);
    ongletQuorel_->setChecked(montre_ == Onglet::quorel);
    for (auto* o : {ongletEmoji_, ongletQuorel_})
        o->setAccessibleDescription(o->isChecked() ? QStringLiteral("Onglet choisi") : QString());
    setFixedWidth(modele_->largeur());
    // This can run from a signal of a child of the old body, such as a tile click, so
    // `deleteLater` keeps that body alive until control returns to the event loop. Hiding it at
    // once avoids showing two bodies together.
    if (corps_) {
        corps_->hide();
        corps_->deleteLater();
    }
    // These pointers led into the old body. Null also tells `actualiser` and `ouvrirLaPalette`
    // that a field or zone is not on the current tab.
    champEmoji_ = nullptr;
    champFiltre_ = nullptr;
    boutonPalette_ = nullptr;
    palette_ = nullptr;
    zonePalette_ = nullptr;
    message_ = nullptr;
    grille_ = nullptr;
    corps_ = new QWidget(this);
    auto* l = new QVBoxLayout(corps_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    contenu_->addWidget(corps_);
    if (montre_ == Onglet::emoji) {
        auto* rangee = new QHBoxLayout;
        rangee->setSpacing(10);
        auto* champ = new ChampCarte(10, corps_);
        champ->setObjectName(QStringLiteral("champEmoji"));
        champ->setAccessibleName(QStringLiteral("Émoji de la note"));
        QFont f = champ->font();
        f.setPointSizeF(26);
        champ->setFont(f);
        champ->setAlignment(Qt::AlignCenter);
        champ->setFixedSize(52, 52);
        // Text set by code does not emit `textEdited`, so filling the field does not call back
        // into the model.
        champ->setText(modele_->texte());
        connect(champ, &QLineEdit::textEdited, modele_, &SelecteurIconeNoteModele::definirTexte);
        champEmoji_ = champ;
        rangee->addWidget(champ);
        // The button keeps the callback, hence a guarded pointer: the click does nothing once the
        // view is gone.
        QPointer<SelecteurIconeNote> moi(this);
        auto* ouvrir = new BoutonCompact(
            QStringLiteral("Émojis et symboles…"), std::nullopt, false, false, true, false, 32,
            [moi] {
                if (moi)
                    moi->ouvrirLaPalette();
            },
            std::nullopt, corps_);
        ouvrir->setObjectName(QStringLiteral("emojisEtSymboles"));
        boutonPalette_ = ouvrir;
        rangee->addWidget(ouvrir);
        rangee->addStretch(1);
        l->addLayout(rangee);
        // Left empty until `ouvrirLaPalette` puts the palette here, between the field and the
        // frequent emojis.
        zonePalette_ = new QVBoxLayout;
        zonePalette_->setContentsMargins(0, 0, 0, 0);
        l->addLayout(zonePalette_);
        l->addWidget(petitTitre(QStringLiteral("Fréquents"), corps_));
        auto* grille = new QGridLayout;
        grille->setSpacing(4);
        const QStringList& frequents = SelecteurIconeNoteModele::frequents();
        for (int i = 0; i < frequents.size(); ++i) {
            const QString emoji = frequents[i];
            auto* c = new CaseDIcone(emoji, modele_->valeur() == emoji, 36,
                                     [emoji, this](QPainter& p, const QRectF& r) {
                                         QFont f = font();
                                         f.setPointSizeF(22);
                                         p.setFont(f);
                                         p.setPen(Theme::couleur(&Palette::encre, this));
                                         p.drawText(r, Qt::AlignCenter, emoji);
                                     },
                                     corps_);
            connect(c, &QAbstractButton::clicked, this, [this, emoji] { modele_->choisir(emoji); });
            // Six tiles to a row: index 8 goes to row 1, column 2.
            grille->addWidget(c, i / 6, i % 6);
        }
        l->addLayout(grille);
    } else {
        auto* champ = new ChampCarte(8, corps_);
        champ->setObjectName(QStringLiteral("filtreIcones"));
        champ->setAccessibleName(QStringLiteral("Filtrer les icônes Quorel"));
        champ->setPlaceholderText(QStringLiteral("Filtrer…"));
        champ->setFont(Typographie::texte(13, QFont::Normal));
        champ->setTextMargins(10, 0, 10, 0);
        champ->setFixedHeight(32);
        connect(champ, &QLineEdit::textEdited, modele_, &SelecteurIconeNoteModele::definirFiltre);
        champFiltre_ = champ;
        l->addWidget(champ);
        zoneGrille_ = new QVBoxLayout;
        zoneGrille_->setContentsMargins(0, 0, 0, 0);
        l->addLayout(zoneGrille_);
        construireGrille();
    }
    adjustSize();
}

// Swaps the grid or the message for what the model's sections now call for. The filter field is
// left alone, so typing keeps its focus and cursor while the results change. `corps_` and
// `zoneGrille_` must already be set.
void SelecteurIconeNote::construireGrille() {
    if (message_) {
        message_->hide();
        message_->deleteLater();
        message_ = nullptr;
    }
    if (grille_) {
        grille_->hide();
        grille_->deleteLater();
        grille_ = nullptr;
    }
    const auto sections = modele_->sections();
    // No value gives the loading message, an empty list the one for no icon. Both cases stop here
    // with `grille_` null.
    if (!sections || sections->isEmpty()) {
        message_ = texteDAttente(sections ? QStringLiteral("Aucune icône") : QStringLiteral("Chargement…"), corps_);
        zoneGrille_->addWidget(message_);
        return;
    }
    auto* defile = new QScrollArea(corps_);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setWidgetResizable(true);
    defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A permanent scroll bar keeps the viewport's width constant, so the seven columns do not
    // shift when a filter shortens the list.
    defile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    defile->setFixedHeight(320);
    Theme::poserFilDeDefilement(defile->verticalScrollBar());
    defile->viewport()->setAutoFillBackground(false);
    // Created without a parent; `setWidget` below hands it to the scroll area, which then owns it
    // and the tiles.
    auto* interieur = new QWidget;
    auto* grille = new QGridLayout(interieur);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setSpacing(2);
    MagasinIconesQuorel* magasin = modele_->magasin();
    // Read past the early return, when there are sections to draw. Catalogue and grain are
    // captured by value in the drawing functions, so painting does not go back to the store.
    const IconesQuorel catalogue = *magasin->icones();
    const QImage grain = magasin->grain();
    int ligne = 0;
    for (const auto& s : *sections) {
        if (s.titre) {
            auto* t = petitTitre(*s.titre, interieur);
            t->setContentsMargins(0, 8, 0, 0);
            grille->addWidget(t, ligne++, 0, 1, 7);
        }
        for (int i = 0; i < s.icones.size(); ++i) {
            const auto icone = s.icones[i];
            const QString valeur = SelecteurIconeNoteModele::valeurDe(icone);
            // The icon fills a 30-point square centred in the tile: in a tile of 50 by 40 the
            // centre is (25, 20) and the square starts at (10, 5). `interieur` is the tile's
            // parent, so it is still there whenever the tile paints, and it gives the theme and
            // pixel ratio of that moment.
            auto* c = new CaseDIcone(icone.libelle, modele_->valeur() == valeur, 40,
                                     [icone, catalogue, grain, interieur](QPainter& p, const QRectF& r) {
                                         const double t = 30;
                                         IconeQuorelDessinee::dessiner(
                                             p, icone, catalogue, grain, r.center() - QPointF(t / 2, t / 2), t,
                                             Theme::aspect(interieur) == Aspect::sombre, interieur->devicePixelRatioF());
                                     },
                                     interieur);
            connect(c, &QAbstractButton::clicked, this, [this, valeur] { modele_->choisir(valeur); });
            grille->addWidget(c, ligne + i / 7, i % 7);
        }
        // Rounds up to whole rows of seven: 15 icons give 21 / 7 = 3 rows, 14 give 20 / 7 = 2, and
        // an empty section gives 0.
        ligne += (int(s.icones.size()) + 6) / 7;
    }
    // The first free row absorbs the spare height; without it a short list would spread its rows
    // over the 320 points.
    grille->setRowStretch(ligne, 1);
    defile->setWidget(interieur);
    grille_ = defile;
    zoneGrille_->addWidget(defile);
}

void SelecteurIconeNote::actualiser() {
    if (modele_->onglet() != montre_) {
        construireOnglet();
        return;
    }
    // `setText` moves the cursor to the end, so it is called only when the model's text differs
    // from the field's.
    if (champEmoji_ && champEmoji_->text() != modele_->texte())
        champEmoji_->setText(modele_->texte());
    if (montre_ == Onglet::quorel) {
        if (champFiltre_ && champFiltre_->text() != modele_->filtre())
            champFiltre_->setText(modele_->filtre());
        construireGrille();
    }
}

void SelecteurIconeNote::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(forme, Theme::couleur(&Palette::fond, this));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawPath(forme);
}

// Does nothing on the Quorel tab, where the emoji field is null. The cursor goes to the end of the
// field with no selection, then the keyboard focus ends on the palette's grid.
void SelecteurIconeNote::ouvrirLaPalette() {
    if (!champEmoji_ || !zonePalette_)
        return;
    champEmoji_->setFocus(Qt::OtherFocusReason);
    champEmoji_->end(false);
    // Created on the first opening and reused while the tab lasts, so `choisi` is connected once
    // and one pick adds one character.
    if (!palette_) {
        palette_ = new PaletteDeCaracteres(corps_);
        zonePalette_->addWidget(palette_);
        connect(palette_, &PaletteDeCaracteres::choisi, this, &SelecteurIconeNote::poserCaractere);
    }
    palette_->show();
    palette_->grille()->setFocus(Qt::OtherFocusReason);
}

void SelecteurIconeNote::poserCaractere(const QString& caractere) {
    if (!champEmoji_)
        return;
    // Comme une frappe au bout du champ : la règle du champ garde le dernier caractère.
    const QString t = champEmoji_->text() + caractere;
    // The explicit call to the model replaces the `textEdited` that `setText` does not emit. The
    // field is filled first so that a correction sent back through `actualiser` comes last; in the
    // other order the raw text would overwrite it. With "A" in the field and "B" picked, the model
    // receives "AB".
    champEmoji_->setText(t);
    modele_->definirTexte(t);
}
