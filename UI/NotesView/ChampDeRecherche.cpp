/*
 * Wraps a line edit in a rounded frame painted by the widget itself, with a magnifier before it
 * and a cross or a spinner after it. Text changes are relayed as texteChange, whether typed or set
 * by code. Closing is left to the caller's callback, reached from the cross and from Escape, which
 * an event filter catches on the line edit. The owner reports a running search through
 * definirEnCours(), which swaps the two end widgets.
 */
#include "UI/NotesView/ChampDeRecherche.h"

#include "UI/Composants/Cartes.h"

#include "UI/Composants/Boutons.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// Shared by the cross and the spinner, so swapping them leaves the width of the text unchanged.
constexpr int coteDuBout = 18;

// La croix du champ : 14 points dans un carré de 18, le survol rond dessous.
class CroixDuChamp final : public QAbstractButton {
public:
    CroixDuChamp(const QString& libelle, QWidget* parent) : QAbstractButton(parent) {
        BoutonNu::habiller(this);
        setFixedSize(coteDuBout, coteDuBout);
        setToolTip(libelle);
        setAccessibleName(libelle);
        new SurvolRond(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The offset centres the picture: (18 - 14) / 2 = 2 on each side.
        PictoVue::dessiner(p, Picto::croix, QPointF(2, 2), 14, Theme::couleur(&Palette::encreTertiaire, this));
    }
};

}  // namespace

ChampDeRecherche::ChampDeRecherche(QString invite, QString libelle, QString libelleFermer,
                                   std::function<void()> fermer, QWidget* parent)
    : QWidget(parent), fermerLeChamp_(std::move(fermer)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(hauteur);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(8, 0, 8, 0);
    rangee->setSpacing(6);
    auto* loupe = new PictoVue(Picto::loupe, 14, std::nullopt, std::nullopt, this);
    loupe->definirRole(&Palette::encreTertiaire);
    rangee->addWidget(loupe);
    saisie_ = new QLineEdit(this);
    saisie_->setFrame(false);
    saisie_->setPlaceholderText(invite);
    saisie_->setAccessibleName(libelle);
    saisie_->setFont(Typographie::texte(14, QFont::Normal));
    saisie_->setAutoFillBackground(false);
    saisie_->setAttribute(Qt::WA_InputMethodEnabled);
    // The line edit's grounds are transparent so that the rounded frame drawn in paintEvent()
    // shows through; colours are resolved against the field, not against the line edit.
    Theme::suivrePalette(saisie_, [this](QPalette& p, const QWidget*) {
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, this));
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Window, Qt::transparent);
        p.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, this));
        p.setColor(QPalette::Highlight, Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.3));
        p.setColor(QPalette::HighlightedText, Theme::couleur(&Palette::encre, this));
    });
    // Keys go to the focused line edit first, so they have to be intercepted there rather than in
    // this widget's own key handler.
    saisie_->installEventFilter(this);
    rangee->addWidget(saisie_, 1);
    fermer_ = new CroixDuChamp(libelleFermer, this);
    rangee->addWidget(fermer_);
    rouet_ = new Rouet(14, &Palette::encreTertiaire, this);
    rouet_->setFixedSize(coteDuBout, coteDuBout);
    rouet_->hide();
    rangee->addWidget(rouet_);
    connect(saisie_, &QLineEdit::textChanged, this, &ChampDeRecherche::texteChange);
    connect(fermer_, &QAbstractButton::clicked, this, [this] {
        if (fermerLeChamp_)
            fermerLeChamp_();
    });
}

QString ChampDeRecherche::texte() const {
    return saisie_->text();
}

void ChampDeRecherche::definirTexte(const QString& t) {
    // QLineEdit::setText moves the cursor to the end and drops the selection and undo history.
    // Skipping equal text lets an owner echo back what was just typed, say a letter inserted
    // mid-word, without the cursor jumping.
    if (saisie_->text() != t)
        saisie_->setText(t);
}

void ChampDeRecherche::definirEnCours(bool enCours) {
    if (enCours == enCours_)
        return;
    enCours_ = enCours;
    // Le focus ne se perd pas dans une croix cachée.
    fermer_->setVisible(!enCours);
    rouet_->setVisible(enCours);
}

QSize ChampDeRecherche::sizeHint() const {
    return {240, hauteur};
}

// Returning true consumes the key before the line edit sees it. Escape is consumed even when there
// is no callback; other keys take the normal path.
bool ChampDeRecherche::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == saisie_ && evenement->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(evenement)->key();
        // Échap ferme le champ ; Entrée ne déclenche rien.
        if (touche == Qt::Key_Escape) {
            if (fermerLeChamp_)
                fermerLeChamp_();
            return true;
        }
        // Return is the main key and Enter the keypad one. Consumed here, neither makes the line
        // edit emit returnPressed nor travels up to a parent widget.
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(objet, evenement);
}

void ChampDeRecherche::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide is centred on its path, so the half-point inset keeps the whole stroke inside.
    // At a height of 32 the path runs from 0.5 to 31.5 and the stroke covers 0 to 32.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(&Palette::fond, this));
    p.drawRoundedRect(r, 12, 12);
}

QWidget* ChampDeRecherche::encadrer(ChampDeRecherche* champ, QWidget* parent) {
    auto* cadre = new QWidget(parent);
    auto* pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    auto* marge = new QVBoxLayout;
    marge->setContentsMargins(8, 8, 8, 8);
    // The frame becomes the field's parent and so its owner: deleting the frame deletes the field
    // too.
    champ->setParent(cadre);
    marge->addWidget(champ);
    pile->addLayout(marge);
    // Un filet sous le champ, sur toute la largeur de la colonne.
    pile->addWidget(new Separateur(cadre));
    return cadre;
}
