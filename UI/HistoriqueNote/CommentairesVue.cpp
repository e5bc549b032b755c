/*
 * Shows the comment threads of a note as cards and lets the user write, reply, edit, delete,
 * resolve and reopen. The model's change signal drives the tab: it picks a page of its stack,
 * rebuilds the cards when the served view differs from the one shown, and each card passes its
 * messages on to its cells. User gestures go the other way, as coroutines on the model. Cards and
 * cells are matched by id and reused, so an open reply or edit keeps its widget when the view is
 * served again. Model and widgets are held through QPointer in the callbacks, since either may go
 * away during a request.
 */
#include "UI/HistoriqueNote/CommentairesVue.h"

#include "Core/API/API.h"
#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/NotesCollab/ComposeurDeCommentaire.h"
#include "Core/NotesCollab/HistoriqueNote.h"
#include "Core/NotesCollab/Mentions.h"
#include "Plateforme/Horloge.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/PressePapiers.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/HistoriqueNote/ActiviteVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace {

using PiecesDeHistorique::texte;

// Un bouton nu : son contenu posé dedans, toute sa surface se clique.
class BoutonDeRangee final : public QAbstractButton {
public:
    explicit BoutonDeRangee(QWidget* parent) : QAbstractButton(parent) {
        BoutonNu::habiller(this);
        setFocusPolicy(Qt::StrongFocus);
    }
    // The content is laid out inside the button, so the layout gives the size. A button without a
    // layout falls back to 22 by 22 instead of QWidget's invalid hint.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus())
            return;
        // Just the focus ring is painted here; the content consists of child widgets that paint
        // themselves. The half-point inset keeps a pen one point wide, centred on its path, inside
        // the widget.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::lien, this), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// Le bouton rond d'envoi : 36 points, plein de l'action quand le texte peut partir.
class BoutonRondDEnvoi final : public QAbstractButton {
public:
    BoutonRondDEnvoi(QString libelle, QWidget* parent) : QAbstractButton(parent) {
        setAccessibleName(libelle);
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The shortcut goes through the button, so a disabled button ignores it just as it ignores
        // a click.
        setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
        rouet_ = new Rouet(14, &Palette::surAction, this);
        // Centred by hand, as the button has no layout: 11 + 14 + 11 = 36.
        rouet_->setGeometry(11, 11, 14, 14);
        // The spinner sits on top of the button; without this attribute it would take the clicks
        // meant for the button.
        rouet_->setAttribute(Qt::WA_TransparentForMouseEvents);
        rouet_->hide();
    }
    // Pendant l'envoi, le rouet à la place du pictogramme.
    void definirEnCours(bool enCours) {
        enCours_ = enCours;
        rouet_->setVisible(enCours);
        update();
    }
    bool enCours() const { return enCours_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The composer disables this button while a send is running. Testing enCours_ as well
        // keeps the action fill behind the spinner, so the grey fill is left for text that cannot
        // be sent.
        p.setBrush(isEnabled() || enCours_ ? Theme::couleur(&Palette::action, this)
                                           : Theme::couleur(&Palette::champ, this));
        p.drawEllipse(QRectF(rect()));
        const QColor encre =
            isEnabled() ? Theme::couleur(&Palette::surAction, this) : Theme::couleur(&Palette::encreTertiaire, this);
        if (!enCours_)
            PictoVue::dessiner(p, Picto::envoi, QPointF(10.5, 10.5), 15, encre);
        if (hasFocus()) {
            p.setPen(QPen(Theme::couleur(&Palette::lien, this), 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    bool enCours_ = false;
    Rouet* rouet_;
};

// La liste des propositions : une carte au rayon 10, bordée d'un point.
class CadreDesPropositions final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        remplirArrondi(p, QRectF(rect()), 10, Theme::couleur(&Palette::carte, this));
        tracerArrondi(p, QRectF(rect()), 10, Theme::couleur(&Palette::bordure, this), 1);
    }
};

}  // namespace

// ---- ComposeurDeCommentaire ----

ComposeurDeCommentaire::ComposeurDeCommentaire(QString noteId, QString invite, bool focusInitial, bool annulable,
                                               QString titreDEnvoi,
                                               std::function<QCoro::Task<bool>(QString, QStringList)> envoyer,
                                               std::function<void()> annuler, std::function<API*()> api,
                                               QWidget* parent)
    : QWidget(parent), annulable_(annulable) {
    setObjectName(QStringLiteral("composeurDeCommentaire"));
    // The state object belongs to the composer through its parent and holds the text, the
    // suggestions and the progress of the send. The widget only mirrors it, in suivre.
    etat_ = new EtatDuComposeur(std::move(noteId), std::move(envoyer), std::move(api), this);
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(8);
    liste_ = new CadreDesPropositions(this);
    new QVBoxLayout(liste_);
    liste_->layout()->setContentsMargins(0, 0, 0, 0);
    liste_->layout()->setSpacing(0);
    liste_->hide();
    colonne->addWidget(liste_);
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    champ_ = new SaisieDeFeuille(invite, QString(), SaisieDeFeuille::Lignes{1, 5}, 4000, focusInitial,
                                 TypeDeClavier::defaut, Capitalisation::sentences, false, nullptr, this);
    rangee->addWidget(champ_, 1, Qt::AlignBottom);
    // The send callback is stored in a button, so it reaches the state through a QPointer and does
    // nothing once the state is gone.
    QPointer<EtatDuComposeur> etat(etat_);
    const auto partir = [etat] {
        if (etat)
            lancerEnFond(etat->partir());
    };
    // Two layouts share the same field. Without cancelling, the round button sits to the right of
    // the field; with it, the field takes the full width and the two titled buttons go on a row
    // below, pushed right by the stretch.
    if (!annulable) {
        envoi_ = new BoutonRondDEnvoi(titreDEnvoi, this);
        connect(envoi_, &QAbstractButton::clicked, this, partir);
        rangee->addWidget(envoi_, 0, Qt::AlignBottom);
        colonne->addLayout(rangee);
    } else {
        colonne->addLayout(rangee);
        auto* bas = new QHBoxLayout;
        bas->setSpacing(8);
        bas->addStretch(1);
        bas->addWidget(new BoutonFeuille(QStringLiteral("Annuler"), std::nullopt, AllureBoutonFeuille::secondaire,
                                         true, true, false, std::move(annuler), this));
        auto* b = new BoutonFeuille(titreDEnvoi, std::nullopt, AllureBoutonFeuille::principal, true, false, false,
                                    partir, this);
        // envoi_ holds either kind of button behind the common base class; suivre finds the real
        // type again with a cast.
        envoi_ = b;
        bas->addWidget(b);
        colonne->addLayout(bas);
    }
    // Typed text goes to the state, and the state's change comes back to suivre. The loop ends
    // because suivre writes to the field only when the two texts differ.
    connect(champ_, &SaisieDeFeuille::texteChange, this, [this](const QString& t) { etat_->poserLeTexte(t); });
    connect(etat_, &EtatDuComposeur::change, this, &ComposeurDeCommentaire::suivre);
    // Run once by hand so that the button and the suggestion list match the initial state before
    // the first change signal.
    suivre();
}

QList<QAbstractButton*> ComposeurDeCommentaire::propositions() const {
    // Direct children only: the search stops at the suggestion rows and does not go into their
    // content.
    return liste_->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void ComposeurDeCommentaire::prendreLeFocus() {
    if (QWidget* e = champ_->editeur())
        e->setFocus(Qt::OtherFocusReason);
}

void ComposeurDeCommentaire::definirInvite(const QString& invite) {
    // The prompt is served again at every model change, so an identical one is left alone. The
    // accessible name follows the prompt, since the field has no separate label.
    if (QTextEdit* multi = champ_->zone(); multi && multi->placeholderText() != invite) {
        multi->setPlaceholderText(invite);
        multi->setAccessibleName(invite);
    }
}

void ComposeurDeCommentaire::suivre() {
    // While the user types, both texts are already equal and the cursor stays where it is.
    // Dropping this test would send the cursor to the end at each keystroke, even in the middle of
    // a word.
    if (champ_->texte() != etat_->texte()) {
        champ_->definirTexte(etat_->texte());
        // La frappe reprend au bout du texte posé (une mention choisie, un commentaire à modifier).
        if (QTextEdit* multi = champ_->zone())
            multi->moveCursor(QTextCursor::End);
    }
    const bool peut = etat_->valide() && !etat_->enCours();
    // The sheet button takes validity and progress separately, while the round one needs them
    // combined: it is enabled only when the text is valid and no send is running.
    if (auto* b = dynamic_cast<BoutonFeuille*>(envoi_)) {
        b->definirActif(etat_->valide());
        b->definirEnCours(etat_->enCours());
    } else if (auto* r = dynamic_cast<BoutonRondDEnvoi*>(envoi_)) {
        r->setEnabled(peut);
        r->definirEnCours(etat_->enCours());
    }
    // Les propositions, reconstruites : cinq au plus.
    for (auto* b : propositions())
        b->deleteLater();
    // A local copy of the list: the rows built below outlive this call, which is why each click
    // handler also captures its own copy of the suggestion.
    const auto suggestions = etat_->suggestions();
    for (const auto& p : suggestions) {
        auto* b = new BoutonDeRangee(liste_);
        b->setAccessibleName(p.nom);
        auto* l = new QHBoxLayout(b);
        l->setContentsMargins(10, 6, 10, 6);
        l->setSpacing(8);
        auto* pastille = new PastilleDeCollaborateur(
            PersonneDeNote{p.cle, p.nom, p.initiales, p.couleur, p.image, false}, p.nom, 24, 10, 0, b);
        // Badge and name let the mouse through, so a click anywhere on the row reaches the button
        // beneath them.
        pastille->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(pastille);
        auto* nom = new Texte(p.nom, Typographie::texte(13, QFont::Normal), &Palette::encre, b);
        nom->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(nom);
        l->addStretch(1);
        QPointer<EtatDuComposeur> etat(etat_);
        // Choosing a suggestion can lead back to suivre while this click is still being handled.
        // That is why old rows are removed with deleteLater and not deleted on the spot.
        connect(b, &QAbstractButton::clicked, this, [etat, p] {
            if (etat)
                etat->choisir(p);
        });
        liste_->layout()->addWidget(b);
    }
    // An empty list is hidden as a whole, otherwise its bordered frame would still be painted
    // above the field.
    liste_->setVisible(!suggestions.isEmpty());
}

// ---- TexteCourt ----

namespace {
// The limit applies to both the measured height and the painted lines, as poser does both.
constexpr int lignesDuTexteCourt = 2;
}  // namespace

TexteCourt::TexteCourt(QString texte, double taille, Role role, QWidget* parent)
    : QWidget(parent), texte_(std::move(texte)), police_(Typographie::texte(taille, QFont::Normal)), role_(role) {
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A layout asks for heightForWidth only when the size policy says so. Without this flag the
    // height would not follow the wrapping when the width changes.
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setAccessibleName(texte_);
}

void TexteCourt::definirTexte(const QString& t) {
    if (t == texte_)
        return;
    texte_ = t;
    setAccessibleName(t);
    // New text may take one line or two, so the layout has to ask for the size again. The
    // strike-through in definirBarre leaves the size alone and needs just a repaint.
    updateGeometry();
    update();
}

void TexteCourt::definirBarre(bool barre) {
    if (barre == barre_)
        return;
    barre_ = barre;
    update();
}

// Lays the text out at this width and returns the height of the lines shown. With a null painter
// it only measures; with one it also draws. Sharing the code keeps the reserved height and the
// painted lines in agreement.
qreal TexteCourt::poser(qreal largeur, QPainter* p) const {
    // A widget not yet laid out may have a width of zero; wrapping then works on one point
    // instead.
    const qreal utile = std::max<qreal>(1, largeur);
    const QFontMetricsF fm(police_);
    QTextLayout disposition(texte_, police_);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    disposition.setTextOption(option);
    disposition.beginLayout();
    QList<QTextLine> lignes;
    for (QTextLine l = disposition.createLine(); l.isValid(); l = disposition.createLine()) {
        l.setLineWidth(utile);
        // Lines are stacked at multiples of the font height, the same unit as the returned height:
        // the third line would start at 2 * fm.height().
        l.setPosition(QPointF(0, fm.height() * lignes.size()));
        lignes.append(l);
    }
    disposition.endLayout();
    // A text that wraps to five lines shows two and measures 2 * fm.height(); a text of one line
    // shows one.
    const int montrees = int(std::min<qsizetype>(lignes.size(), lignesDuTexteCourt));
    if (p) {
        p->setFont(police_);
        p->setPen(Theme::couleur(role_, this));
        for (int i = 0; i < montrees; ++i) {
            const QTextLine& l = lignes[i];
            // La dernière ligne montrée reprend tout ce qui reste, coupé d'une ellipse.
            const bool coupee = i == montrees - 1 && lignes.size() > montrees;
            // If the text wraps as "aa bb", "cc dd", "ee", the second line is drawn from "cc dd
            // ee" and elided to the width. simplified turns line breaks in that remainder into
            // spaces, so it stays on a single line.
            const QString morceau =
                coupee ? fm.elidedText(texte_.mid(l.textStart()).simplified(), Qt::ElideRight, utile)
                       : texte_.mid(l.textStart(), l.textLength()).trimmed();
            const qreal base = l.y() + fm.ascent();
            p->drawText(QPointF(0, base), morceau);
            if (barre_) {
                // strikeOutPos is measured upwards from the baseline, hence the subtraction. The
                // stroke is as long as the piece drawn, ellipsis included, and not as wide as the
                // widget.
                const qreal y = base - fm.strikeOutPos();
                // The stroke uses another pen; restoring the painter gives the next line of text
                // its own colour back.
                p->save();
                p->setPen(QPen(Theme::couleur(&Palette::encreTertiaire, this), std::max(1.0, fm.lineWidth())));
                p->drawLine(QPointF(0, y), QPointF(fm.horizontalAdvance(morceau), y));
                p->restore();
            }
        }
    }
    // At least one line height is returned, so the widget never collapses to nothing.
    return std::max(1, montrees) * fm.height();
}

int TexteCourt::heightForWidth(int largeur) const {
    // Rounded up, because a truncated fractional height would cut the bottom of the last line.
    return int(std::ceil(poser(largeur, nullptr)));
}

QSize TexteCourt::sizeHint() const {
    const QFontMetricsF fm(police_);
    // The preferred width stops at 260: a text 400 wide asks for 260 and the height of its wrapped
    // lines, while a text 90 wide asks for 90 and one line.
    const int l = int(std::ceil(std::min<qreal>(fm.horizontalAdvance(texte_), 260)));
    return {l, heightForWidth(std::max(1, l))};
}

QSize TexteCourt::minimumSizeHint() const {
    // A minimum width of one point lets a narrow panel shrink the text, which then wraps and
    // elides, instead of the text widening the panel.
    return {1, int(std::ceil(QFontMetricsF(police_).height()))};
}

void TexteCourt::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    poser(width(), &p);
}

// ---- CommentaireVue ----

namespace {

// Une vue remplacée : cachée tout de suite, détruite au tour suivant.
void jeter(QWidget* w) {
    if (!w)
        return;
    w->hide();
    // Several callers run from a callback of a child of this very widget, such as the cancel
    // button of a composer. Deleting at once would destroy the button in the middle of its own
    // click.
    w->deleteLater();
}

// Une barre verticale de deux points, de ce rôle, aussi haute que sa rangée.
class Barre final : public QWidget {
public:
    Barre(Role role, QWidget* parent) : QWidget(parent), role_(role) {
        setFixedWidth(2);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::couleur(role_, this)); }

private:
    Role role_;
};

// Un bouton nu titré : le titre à cette taille, demi-gras, dans ce rôle.
QAbstractButton* boutonTitre(const QString& titre, double taille, Role role, QWidget* parent) {
    auto* b = new BoutonDeRangee(parent);
    auto* l = new QHBoxLayout(b);
    l->setContentsMargins(0, 0, 0, 0);
    // The title is an inert text inside the button, so the accessible name is set on the button
    // itself just below.
    l->addWidget(Texte::inerte(titre, taille, QFont::DemiBold, role, b));
    b->setAccessibleName(titre);
    return b;
}

// Le commentaire se lit d'un seul élément, sauf pendant sa modification ;
// « Modifier » et « Supprimer » sont alors ses actions.
class CommentaireAccessible final : public QAccessibleWidget {
public:
    explicit CommentaireAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ListItem) {}
    QString text(QAccessible::Text t) const override {
        // Outside editing, the name is the whole comment in one sentence. During editing the
        // default name is used and the composer inside is reached as a child.
        if (t == QAccessible::Name && !cellule()->enModification())
            return cellule()->nomAccessible();
        return QAccessibleWidget::text(t);
    }
    // childCount, child, indexOfChild and childAt all switch on the same condition. They have to
    // agree, or assistive technology would be told of children it cannot fetch.
    int childCount() const override { return cellule()->enModification() ? QAccessibleWidget::childCount() : 0; }
    QAccessibleInterface* child(int i) const override {
        return cellule()->enModification() ? QAccessibleWidget::child(i) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        return cellule()->enModification() ? QAccessibleWidget::indexOfChild(c) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return cellule()->enModification() ? QAccessibleWidget::childAt(x, y) : nullptr;
    }
    QStringList actionNames() const override {
        QStringList r;
        if (cellule()->enModification())
            return r;
        // The buttons exist only when the message grants the right, so testing the pointer is
        // enough to offer the matching action.
        if (cellule()->boutonModifier())
            r << QStringLiteral("Modifier");
        if (cellule()->boutonSupprimer())
            r << QStringLiteral("Supprimer");
        return r;
    }
    QString localizedActionName(const QString& nom) const override { return nom; }
    void doAction(const QString& nom) override {
        // Clicking the real button takes the same path as the mouse, including the closing of
        // other edits and the confirmation before a deletion.
        if (nom == QLatin1String("Modifier") && cellule()->boutonModifier())
            cellule()->boutonModifier()->click();
        else if (nom == QLatin1String("Supprimer") && cellule()->boutonSupprimer())
            cellule()->boutonSupprimer()->click();
    }

private:
    // The cast holds because the factory builds this interface only for objects reported under the
    // CommentaireVue class name.
    CommentaireVue* cellule() const { return static_cast<CommentaireVue*>(widget()); }
};

QAccessibleInterface* fabriqueDesCommentaires(const QString& classe, QObject* objet) {
    // Qt asks each installed factory in turn; null means that this one does not handle the object.
    if (classe == QLatin1String(CommentaireVue::staticMetaObject.className()) && objet && objet->isWidgetType())
        return new CommentaireAccessible(static_cast<QWidget*>(objet));
    return nullptr;
}

PersonneDeNote personneDe(const AuteurDeCommentaire& a) {
    return {a.cle, a.nom, a.initiales, a.couleur, a.image, a.moi};
}

}  // namespace

CommentaireVue::CommentaireVue(const MessageDeCommentaire& message, const PhrasesDeCommentaires& phrases,
                               QString noteId, CommentairesDeNoteModele* modele, std::function<API*()> api,
                               std::function<void(const MessageDeCommentaire&)> aSupprimer, QWidget* parent)
    : QWidget(parent),
      message_(message),
      phrases_(phrases),
      noteId_(std::move(noteId)),
      modele_(modele),
      api_(std::move(api)),
      aSupprimer_(std::move(aSupprimer)) {
    // A static local is initialised once per process, so the factory is installed by the first
    // comment created and not again for each one.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDesCommentaires);
        return true;
    }();
    Q_UNUSED(installee);
    setObjectName(QStringLiteral("commentaire-") + message.id);
    rangee_ = new QHBoxLayout(this);
    rangee_->setContentsMargins(0, 0, 0, 0);
    rangee_->setSpacing(10);
    construire();
}

// Rebuilds the whole row from message_, phrases_ and modification_. It can run at any time,
// including during an edit, because the open composer is carried over from the old column to the
// new one.
void CommentaireVue::construire() {
    // takeAt hands over the layout item but not its widget: the widget goes through jeter and the
    // item is deleted here.
    while (QLayoutItem* i = rangee_->takeAt(0)) {
        jeter(i->widget());
        delete i;
    }
    // Both buttons belonged to the column just thrown away. They stay null when the rights are
    // missing, and the accessible actions rely on that.
    modifier_ = nullptr;
    supprimer_ = nullptr;
    const MessageDeCommentaire& m = message_;
    pastille_ = new PastilleDeCollaborateur(personneDe(m.auteur), m.auteur.nom, 24, 10, 0, this);
    rangee_->addWidget(pastille_, 0, Qt::AlignTop);
    colonne_ = new QWidget(this);
    auto* colonne = new QVBoxLayout(colonne_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(3);
    // L'auteur, la date (la date et l'heure en infobulle), la marque d'un commentaire modifié.
    auto* tete = new QHBoxLayout;
    tete->setSpacing(6);
    tete->addWidget(new Texte(m.auteur.nom, Typographie::texte(13, QFont::DemiBold), &Palette::encre, colonne_), 0,
                    Qt::AlignBaseline);
    // One reading of the clock serves both the short date and the tooltip, so the two are computed
    // from the same instant.
    const QDateTime maintenant = Plateforme::Horloge::courante().maintenant();
    date_ = new Texte(Format::quand(m.date, maintenant), Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire,
                      colonne_);
    date_->setToolTip(HistoriqueNote::dateEtHeureDeVersion(m.date, maintenant));
    tete->addWidget(date_, 0, Qt::AlignBaseline);
    modifie_ = nullptr;
    // A deleted comment does not carry the edited mark, and an empty phrase gives no widget, so
    // nomAccessible can simply test the pointer.
    if (m.modifie && !m.supprime && !phrases_.modifie.isEmpty()) {
        modifie_ = new Texte(phrases_.modifie, Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, colonne_);
        tete->addWidget(modifie_, 0, Qt::AlignBaseline);
    }
    tete->addStretch(1);
    colonne->addLayout(tete);
    // Le corps : la phrase d'un commentaire supprimé (jamais son texte servi), ou le texte et ses mentions.
    if (m.supprime) {
        QFont italique = Typographie::texte(13, QFont::Normal);
        italique.setItalic(true);
        corps_ = new Texte(phrases_.supprime, italique, &Palette::encreAttenuee, colonne_);
    } else {
        QString tout;
        QList<std::pair<qsizetype, qsizetype>> plages;
        // The segments are joined into one string while the bounds of each mention are noted. With
        // "Hi ", "@Ana" and " ok", the text is "Hi @Ana ok" and the mention runs from 3 to 7, end
        // excluded.
        for (const auto& s : CommentairesNote::segments(m.texte, m.mentions)) {
            if (s.mention)
                plages.append({tout.size(), tout.size() + s.texte.size()});
            tout += s.texte;
        }
        corps_ = new Texte(tout, Typographie::texte(13, QFont::Normal), &Palette::encre, colonne_);
        if (!plages.isEmpty())
            corps_->definirForts(plages, &Palette::lien, QFont::DemiBold);
        // Le texte se choisit à la souris et se copie, ses mentions comprises ; la
        // tabulation ne s'y arrête pas.
        corps_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        corps_->setCursor(Qt::IBeamCursor);
    }
    corps_->setWordWrap(true);
    // The body is hidden during an edit but still built, so corps keeps returning the current
    // text.
    corps_->setVisible(!modification_);
    colonne->addWidget(corps_);
    if (modification_) {
        // The composer still belongs to the previous column, which is due for deletion. Moving it
        // to the new column before that happens is what saves the draft.
        modification_->setParent(colonne_);
        colonne->addWidget(modification_);
        // setParent hides a widget, so it has to be shown again explicitly.
        modification_->show();
    }
    if (!m.supprime && !modification_ && (m.peutModifier || m.peutSupprimer)) {
        auto* gestes = new QHBoxLayout;
        gestes->setContentsMargins(0, 1, 0, 0);
        gestes->setSpacing(12);
        if (m.peutModifier) {
            modifier_ = boutonTitre(QStringLiteral("Modifier"), 11, &Palette::encreAttenuee, colonne_);
            modifier_->setObjectName(QStringLiteral("modifier-") + m.id);
            // The cell only signals the request. The card listens, closes any other edit in the
            // thread and then calls commencerLaModification.
            connect(modifier_, &QAbstractButton::clicked, this, &CommentaireVue::modificationDemandee);
            gestes->addWidget(modifier_);
        }
        if (m.peutSupprimer) {
            supprimer_ = boutonTitre(QStringLiteral("Supprimer"), 11, &Palette::encreAttenuee, colonne_);
            supprimer_->setObjectName(QStringLiteral("supprimer-") + m.id);
            connect(supprimer_, &QAbstractButton::clicked, this, [this] {
                // message_ is read at the time of the click, not when the button was built. The
                // callback only hands the message over; nothing is deleted before the confirmation
                // held by the tab.
                if (aSupprimer_)
                    aSupprimer_(message_);
            });
            gestes->addWidget(supprimer_);
        }
        gestes->addStretch(1);
        colonne->addLayout(gestes);
    }
    rangee_->addWidget(colonne_, 1);
    // Comes last because the name is assembled from date_, modifie_ and corps_, all set above.
    setAccessibleName(nomAccessible());
}

void CommentaireVue::poser(const MessageDeCommentaire& message, const PhrasesDeCommentaires& phrases) {
    if (message == message_ && phrases == phrases_)
        return;
    // Stored before finirLaModification, which rebuilds the row and must already see the new
    // message and its rights.
    message_ = message;
    phrases_ = phrases;
    // Un commentaire supprimé entre-temps ne se modifie plus ; le brouillon de la modification reste sinon.
    if (message_.supprime || !message_.peutModifier)
        finirLaModification();
    construire();
}

QString CommentaireVue::corps() const {
    return corps_ ? corps_->text() : QString();
}

QString CommentaireVue::nomAccessible() const {
    QStringList dit{message_.auteur.nom};
    if (date_ && !date_->text().isEmpty())
        dit << date_->text();
    if (modifie_)
        dit << modifie_->text();
    dit << corps();
    // Empty parts are dropped so that the sentence has no stray commas: name, date, edited mark
    // and body, each only when there is something to say.
    dit.removeAll(QString());
    return dit.join(QStringLiteral(", "));
}

void CommentaireVue::definirSurligne(bool surligne) {
    if (surligne == surligne_)
        return;
    surligne_ = surligne;
    // The margins leave a band of tint around the content, 6 at the sides and 4 above and below.
    // They return to zero without the highlight so that the cell lines up with its neighbours.
    rangee_->setContentsMargins(surligne ? 6 : 0, surligne ? 4 : 0, surligne ? 6 : 0, surligne ? 4 : 0);
    update();
}

void CommentaireVue::commencerLaModification() {
    // A second request during an edit is ignored, which keeps the current draft. The rights are
    // checked again here because the call may come from elsewhere than the button.
    if (modification_ || message_.supprime || !message_.peutModifier)
        return;
    QPointer<CommentairesDeNoteModele> modele(modele_);
    const auto api = api_;
    const QString id = message_.id;
    QPointer<CommentaireVue> moi(this);
    // The composer is first parented to the cell; construire then places it in the new column and
    // leaves out the action buttons while it is open.
    modification_ = new ComposeurDeCommentaire(
        noteId_, phrases_.commenter, false, true, QStringLiteral("Enregistrer"),
        [modele, api, id, moi](QString texte, QStringList cles) -> QCoro::Task<bool> {
            if (!modele)
                co_return false;
            auto envoi = modele->modifier(id, texte, cles, api ? api() : nullptr);
            const bool fait = co_await envoi;
            // The editor closes only when the model reports success. After a failure it stays
            // open, and the result goes back to the composer.
            if (fait && moi)
                moi->finirLaModification();
            co_return fait;
        },
        [moi] {
            if (moi)
                moi->finirLaModification();
        },
        api_, this);
    modification_->etat()->amorcer(message_.texte, message_.mentions);
    construire();
    // Focus is given after construire, because the composer is hidden while it changes parent and
    // a hidden widget cannot take the focus.
    modification_->prendreLeFocus();
}

void CommentaireVue::finirLaModification() {
    if (!modification_)
        return;
    jeter(modification_);
    // The pointer is cleared before rebuilding; otherwise construire would put the discarded
    // composer back into the new column and show it.
    modification_ = nullptr;
    construire();
}

void CommentaireVue::paintEvent(QPaintEvent*) {
    if (!surligne_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.08));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

// ---- CarteDeFil ----

CarteDeFil::CarteDeFil(const FilDeCommentaires& fil, const CommentairesVue& vue, QString noteId,
                       CommentairesDeNoteModele* modele, std::function<API*()> api,
                       std::function<void(const MessageDeCommentaire&)> aSupprimer,
                       std::function<void(const QString&)> allerAuBloc, QWidget* parent)
    : QWidget(parent),
      fil_(fil),
      noteId_(std::move(noteId)),
      modele_(modele),
      api_(std::move(api)),
      aSupprimer_(std::move(aSupprimer)),
      allerAuBloc_(std::move(allerAuBloc)) {
    setObjectName(QStringLiteral("fil-") + fil.id);
    colonne_ = new QVBoxLayout(this);
    colonne_->setContentsMargins(12, 12, 12, 12);
    colonne_->setSpacing(10);
    // Emptied again so that poser sees an empty id, takes this for the first call and builds
    // everything. With fil_ still equal to fil, it would return early and leave the card blank.
    fil_ = FilDeCommentaires{};
    poser(fil, vue);
}

void CarteDeFil::poser(const FilDeCommentaires& fil, const CommentairesVue& vue) {
    const bool premier = fil_.id.isEmpty();
    // For an unchanged thread, only what depends on the model outside the thread is refreshed: the
    // highlight of new comments and the border.
    if (!premier && fil == fil_)
        return suivre();
    fil_ = fil;
    construireLEntete(vue.phrases);
    // Les cellules gardées par commentaire : une modification en cours survit à la relecture.
    QHash<QString, CommentaireVue*> avant;
    // Old cells are indexed by message id, then taken out one by one as messages claim them. With
    // cells a, b, c and messages a, c, d, cells a and c are updated, d is created, and b is left
    // over and thrown away.
    for (auto* c : std::as_const(cellules_))
        avant.insert(c->message().id, c);
    QList<CommentaireVue*> apres;
    for (const auto& m : fil.messages) {
        CommentaireVue* c = avant.take(m.id);
        if (c) {
            c->poser(m, vue.phrases);
        } else {
            c = new CommentaireVue(m, vue.phrases, noteId_, modele_, api_, aSupprimer_, this);
            connect(c, &CommentaireVue::modificationDemandee, this, [this, c] {
                // Une seule modification à la fois dans le fil : l'autre est fermée sans rien enregistrer.
                for (auto* autre : std::as_const(cellules_))
                    if (autre != c)
                        autre->finirLaModification();
                c->commencerLaModification();
            });
        }
        // The new list follows the order of the messages, which disposer then uses to lay out the
        // cells.
        apres.append(c);
    }
    for (auto* c : std::as_const(avant))
        jeter(c);
    cellules_ = apres;
    jeter(resolu_);
    resolu_ = nullptr;
    if (fil.resolu && fil.resoluPhrase) {
        resolu_ = texte(*fil.resoluPhrase, 12, QFont::Normal, &Palette::encreAttenuee, this);
        resolu_->setObjectName(QStringLiteral("phraseResolue"));
    }
    construireLesActions(vue.phrases);
    if (fil.resolu) {
        // A thread that stays resolved keeps its effect; setGraphicsEffect would otherwise destroy
        // it and install another at each change.
        if (!graphicsEffect()) {
            auto* effet = new QGraphicsOpacityEffect(this);
            effet->setOpacity(opacite());
            setGraphicsEffect(effet);
        }
    } else if (graphicsEffect()) {
        // Passing null removes the effect and deletes it, which gives a reopened thread its full
        // opacity.
        setGraphicsEffect(nullptr);
    }
    // The layout is filled only now, once header, cells, resolved phrase and actions all exist in
    // their new form.
    disposer();
    suivre();
}

void CarteDeFil::construireLEntete(const PhrasesDeCommentaires& phrases) {
    jeter(entete_);
    // The three pointers are cleared together: the label and the excerpt are children of the
    // header, and the early return below must leave none of them pointing at discarded widgets.
    entete_ = nullptr;
    ancre_ = nullptr;
    extrait_ = nullptr;
    const bool disparue = fil_.ancre == QLatin1String("disparue");
    // The anchor decides the label: a vanished block and the whole note each have their phrase,
    // and other anchors have none. With neither label nor excerpt, the card has no header.
    const QString libelle = disparue                                 ? phrases.blocSupprime
                            : fil_.ancre == QLatin1String("note") ? phrases.noteEntiere
                                                                     : QString();
    if (libelle.isEmpty() && !fil_.extrait)
        return;
    // L'en-tête d'un bloc encore là mène à lui ; sinon il ne fait rien.
    const bool versLeBloc = fil_.ancre == QLatin1String("presente") && !fil_.bloc.isEmpty();
    entete_ = versLeBloc ? new BoutonDeRangee(this) : new QWidget(this);
    auto* l = new QVBoxLayout(entete_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    if (!libelle.isEmpty()) {
        ancre_ = texte(libelle, 11, QFont::DemiBold, &Palette::encreAttenuee, entete_);
        // Label and excerpt let the mouse through so that the whole header acts as one button.
        ancre_->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(ancre_);
    }
    if (fil_.extrait) {
        auto* rangee = new QHBoxLayout;
        rangee->setSpacing(8);
        rangee->addWidget(new Barre(&Palette::bordure, entete_));
        extrait_ = new TexteCourt(*fil_.extrait, 12, &Palette::encreAttenuee, entete_);
        extrait_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The excerpt of a block that is gone stays readable but is struck through.
        extrait_->definirBarre(disparue);
        rangee->addWidget(extrait_, 1);
        l->addLayout(rangee);
    }
    if (versLeBloc) {
        auto* b = static_cast<BoutonDeRangee*>(entete_);
        b->setAccessibleName(fil_.extrait ? *fil_.extrait : libelle);
        QPointer<CommentairesDeNoteModele> m(modele_);
        const QString id = fil_.id;
        const QString bloc = fil_.bloc;
        const auto aller = allerAuBloc_;
        // A click first marks this thread as the highlighted one in the model, then leads to the
        // block. Either step is skipped if its target is absent.
        connect(b, &QAbstractButton::clicked, this, [m, id, bloc, aller] {
            if (m)
                m->mettreEnAvant(id);
            if (aller)
                aller(bloc);
        });
    } else {
        entete_->setAccessibleName(fil_.extrait ? *fil_.extrait : libelle);
    }
}

void CarteDeFil::construireLesActions(const PhrasesDeCommentaires& phrases) {
    jeter(actions_);
    actions_ = nullptr;
    // These buttons were children of the old row; they stay null when the thread does not grant
    // the right.
    repondre_ = nullptr;
    resoudre_ = nullptr;
    actions_ = new QWidget(this);
    auto* l = new QHBoxLayout(actions_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);
    if (fil_.peutRepondre) {
        repondre_ = boutonTitre(phrases.repondre, 12, &Palette::lien, actions_);
        connect(repondre_, &QAbstractButton::clicked, this, &CarteDeFil::ouvrirLaReponse);
        l->addWidget(repondre_);
    }
    if (fil_.peutResoudre) {
        resoudre_ = boutonTitre(fil_.resolu ? phrases.rouvrir : phrases.resoudre, 12, &Palette::lien, actions_);
        // The row can be rebuilt while a request is running, and the new button must then start
        // disabled, like the one it replaces.
        resoudre_->setEnabled(!enCours_);
        connect(resoudre_, &QAbstractButton::clicked, this, &CarteDeFil::resoudre);
        l->addWidget(resoudre_);
    }
    l->addStretch(1);
}

void CarteDeFil::disposer() {
    // Deleting a layout item does not delete its widget, so cells and an open reply survive and
    // are only put back in order below.
    while (colonne_->count() > 0)
        delete colonne_->takeAt(0);
    if (entete_)
        colonne_->addWidget(entete_);
    for (auto* c : std::as_const(cellules_)) {
        colonne_->addWidget(c);
        c->show();
    }
    if (resolu_)
        colonne_->addWidget(resolu_);
    // La rangée des gestes : « Répondre » tant que la réponse est fermée, « Résoudre » toujours.
    if (repondre_)
        repondre_->setVisible(!reponse_);
    // The row is hidden when it would hold no visible button, so its spacing leaves no gap. For
    // example, a thread that accepts replies but cannot be resolved loses the row while the reply
    // is open.
    const bool gestes = fil_.peutResoudre || (fil_.peutRepondre && !reponse_);
    colonne_->addWidget(actions_);
    actions_->setVisible(gestes);
    if (reponse_)
        colonne_->addWidget(reponse_);
}

void CarteDeFil::suivre() {
    // The highlight comes from the model's set of unread comments and not from the thread, so it
    // can change while the thread stays the same. Without a model, nothing is highlighted.
    const QSet<QString> nouveaux = modele_ ? modele_->nonLusAVoir() : QSet<QString>{};
    for (auto* c : std::as_const(cellules_))
        c->definirSurligne(nouveaux.contains(c->message().id));
    // The border colour depends on misEnAvant, which is read during painting, so a repaint is
    // enough to follow it.
    update();
}

bool CarteDeFil::misEnAvant() const {
    return modele_ && modele_->filMisEnAvant() == fil_.id;
}

CommentaireVue* CarteDeFil::cellule(const QString& commentaire) const {
    for (auto* c : cellules_)
        if (c->message().id == commentaire)
            return c;
    return nullptr;
}

QStringList CarteDeFil::corps() const {
    QStringList r;
    for (auto* c : cellules_)
        r.append(c->corps());
    return r;
}

void CarteDeFil::ouvrirLaReponse() {
    // A second request keeps the open reply and its draft and just returns the focus to it.
    if (reponse_) {
        reponse_->prendreLeFocus();
        return;
    }
    QPointer<CommentairesDeNoteModele> m(modele_);
    QPointer<CarteDeFil> moi(this);
    const auto api = api_;
    const QString fil = fil_.id;
    // Shared by the cancel button and a successful send. Testing reponse_ makes a repeated call
    // harmless, and disposer brings the reply button back.
    const auto fermer = [moi] {
        if (!moi || !moi->reponse_)
            return;
        jeter(moi->reponse_);
        moi->reponse_ = nullptr;
        moi->disposer();
    };
    // Le focus se donne à l'ouverture, une fois : le champ ne le reprend pas à chaque apparition.
    reponse_ = new ComposeurDeCommentaire(
        noteId_, modele_ && modele_->vue() ? modele_->vue()->phrases.repondre : QString(), false, true,
        QStringLiteral("Envoyer"),
        [m, api, fil, fermer](QString texte, QStringList cles) -> QCoro::Task<bool> {
            if (!m)
                co_return false;
            // The thread id makes this message a reply; the composer at the foot of the tab passes
            // nullopt there to start a new thread.
            auto envoi = m->commenter(texte, cles, fil, api ? api() : nullptr);
            const bool fait = co_await envoi;
            if (fait)
                fermer();
            co_return fait;
        },
        fermer, api_, this);
    // disposer puts the composer under the actions and hides the reply button. Showing comes next
    // and focus last, as focus needs a visible widget.
    disposer();
    reponse_->show();
    reponse_->prendreLeFocus();
}

void CarteDeFil::resoudre() {
    // Une seule demande à la fois par fil.
    if (enCours_ || !modele_)
        return;
    enCours_ = true;
    if (resoudre_)
        resoudre_->setEnabled(false);
    // Everything the coroutine needs is passed as parameters, which are copied into its frame. The
    // lambda is a temporary, so captures would be gone after the first suspension. The requested
    // state, the opposite of the current one, is fixed before the wait.
    lancerEnFond([](QPointer<CarteDeFil> moi, QPointer<CommentairesDeNoteModele> m, API* api, QString fil,
                    bool resolu) -> QCoro::Task<> {
        if (m)
            co_await m->resoudre(fil, resolu, api);
        // The card may have been destroyed during the request, and its members may be read only
        // after this test.
        if (!moi)
            co_return;
        moi->enCours_ = false;
        // The button is looked up again through the card because poser may have replaced or
        // removed it while the request ran.
        if (moi->resoudre_)
            moi->resoudre_->setEnabled(true);
    }(this, modele_, api_ ? api_() : nullptr, fil_.id, !fil_.resolu));
}

QAbstractButton* CarteDeFil::boutonModifier(const QString& commentaire) const {
    const CommentaireVue* c = cellule(commentaire);
    return c ? c->boutonModifier() : nullptr;
}

QAbstractButton* CarteDeFil::boutonSupprimer(const QString& commentaire) const {
    const CommentaireVue* c = cellule(commentaire);
    return c ? c->boutonSupprimer() : nullptr;
}

ComposeurDeCommentaire* CarteDeFil::modification() const {
    // The first cell being edited is enough, since the card closes the others before opening one.
    for (auto* c : cellules_)
        if (c->modification())
            return c->modification();
    return nullptr;
}

void CarteDeFil::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    // The highlighted thread is marked by its border colour alone, so its size does not change.
    p.setPen(QPen(Theme::couleur(misEnAvant() ? &Palette::lien : &Palette::bordure, this), 1));
    p.drawPath(forme);
}
// ---- OngletCommentaires ----

OngletCommentaires::OngletCommentaires(CommentairesDeNoteModele* modele, std::function<QString()> noteId,
                                       std::function<API*()> api, std::function<void(const QString&)> allerAuBloc,
                                       QWidget* parent)
    : QWidget(parent),
      modele_(modele),
      noteId_(std::move(noteId)),
      api_(std::move(api)),
      allerAuBloc_(std::move(allerAuBloc)) {
    // Four pages share the space: waiting, failure, nothing and content. suivre chooses among them
    // from the view and state of the model.
    pile_ = new QStackedLayout(this);
    attente_ = new AttenteDeHistorique(libelleAttente, this);
    pile_->addWidget(attente_);

    cadreEchec_ = new QWidget(this);
    auto* ce = new QVBoxLayout(cadreEchec_);
    ce->setContentsMargins(20, 20, 20, 20);
    ce->setSpacing(12);
    ce->addStretch(1);
    echec_ = texte(QString(), 13, QFont::Normal, &Palette::destructif, cadreEchec_);
    echec_->setAlignment(Qt::AlignHCenter);
    ce->addWidget(echec_);
    // The callbacks below are stored in child widgets or run across a wait, so they use this
    // guarded pointer instead of a bare this.
    QPointer<OngletCommentaires> moi(this);
    ce->addWidget(new BoutonFeuille(QStringLiteral("Réessayer"), std::nullopt, AllureBoutonFeuille::secondaire, true,
                                    true, false,
                                    [moi] {
                                        if (moi && moi->modele_)
                                            lancerEnFond(moi->modele_->lire(moi->api_ ? moi->api_() : nullptr, true));
                                    },
                                    cadreEchec_),
                  0, Qt::AlignHCenter);
    ce->addStretch(1);
    pile_->addWidget(cadreEchec_);
    rien_ = new QWidget(this);
    pile_->addWidget(rien_);

    contenu_ = new QWidget(this);
    auto* colonne = new QVBoxLayout(contenu_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    defilement_ = PiecesDeHistorique::defilement(contenu_);
    defilementAnime_ = new Animateur(0, this);
    // The animation works in fractions while the scroll bar takes integers, hence the rounding.
    connect(defilementAnime_, &Animateur::change, this,
            [this](double v) { defilement_->verticalScrollBar()->setValue(int(std::lround(v))); });
    defilement_->setAttribute(Qt::WA_TranslucentBackground);
    defilement_->viewport()->setAutoFillBackground(false);
    auto* corps = new QWidget;
    // The layout is installed before setWidget, as QScrollArea requires for its content to be
    // sized and shown.
    liste_ = new QVBoxLayout(corps);
    liste_->setContentsMargins(16, 16, 16, 16);
    liste_->setSpacing(12);
    defilement_->setWidget(corps);
    // Must come after setWidget, which turns the background filling on; placed earlier, it would
    // be undone.
    corps->setAutoFillBackground(false);
    colonne->addWidget(defilement_, 1);
    colonne->addWidget(new Separateur(contenu_));
    // The foot holds the target line, the read-only phrase and the composer. All are created once
    // and then shown or hidden by suivre, so the draft does not depend on the view being rebuilt.
    pied_ = new QWidget(contenu_);
    auto* pied = new QVBoxLayout(pied_);
    pied->setContentsMargins(16, 12, 16, 12);
    pied->setSpacing(8);
    cibleNote_ = texte(QString(), 11, QFont::DemiBold, &Palette::encreAttenuee, pied_);
    pied->addWidget(cibleNote_);
    // La cible sur un bloc : la barre du lien, l'extrait, la croix qui ramène à la note entière.
    cibleBloc_ = new QWidget(pied_);
    auto* lb = new QHBoxLayout(cibleBloc_);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(6);
    lb->addWidget(new Barre(&Palette::lien, cibleBloc_));
    texteDuBloc_ = new TexteCourt(QString(), 12, &Palette::encreAttenuee, cibleBloc_);
    lb->addWidget(texteDuBloc_, 1);
    auto* croix = new BoutonDeRangee(cibleBloc_);
    croix->setFixedSize(22, 22);
    auto* lc = new QHBoxLayout(croix);
    lc->setContentsMargins(0, 0, 0, 0);
    auto* picto = new PictoVue(Picto::croix, 11, std::nullopt, std::nullopt, croix);
    picto->definirRole(&Palette::encreAttenuee);
    picto->setAttribute(Qt::WA_TransparentForMouseEvents);
    lc->addWidget(picto, 0, Qt::AlignCenter);
    croix_ = croix;
    connect(croix_, &QAbstractButton::clicked, this, [moi] {
        // The cross changes only the target in the model; the line itself is updated when the
        // model signals the change.
        if (moi && moi->modele_)
            moi->modele_->cibler(CibleDeCommentaire::note());
    });
    lb->addWidget(croix_, 0, Qt::AlignVCenter);
    pied->addWidget(cibleBloc_);
    lectureSeule_ = texte(QString(), 12, QFont::Normal, &Palette::encreAttenuee, pied_);
    pied->addWidget(lectureSeule_);
    composeur_ = new ComposeurDeCommentaire(
        noteId_ ? noteId_() : QString(), QString(), false, false, QStringLiteral("Envoyer"),
        [moi](QString texte, QStringList cles) -> QCoro::Task<bool> {
            if (!moi || !moi->modele_)
                co_return false;
            // The model is held in a local of the coroutine, so what follows the wait no longer
            // needs the tab.
            QPointer<CommentairesDeNoteModele> m(moi->modele_);
            auto envoi = m->commenter(texte, cles, std::nullopt, moi->api_ ? moi->api_() : nullptr);
            const bool fait = co_await envoi;
            // After a success the next comment aims at the whole note again and no thread stays
            // highlighted. A failure leaves both as they were, ready for another attempt.
            if (fait && m) {
                m->cibler(CibleDeCommentaire::note());
                m->mettreEnAvant(std::nullopt);
            }
            co_return fait;
        },
        nullptr, api_, pied_);
    pied->addWidget(composeur_);
    colonne->addWidget(pied_);
    pile_->addWidget(contenu_);

    // The empty message and the header of resolved threads are created once with the list as
    // parent; reconstruire adds them to the layout when they are needed.
    vide_ = texte(QString(), 13, QFont::Normal, &Palette::encreAttenuee, corps);
    vide_->setAlignment(Qt::AlignHCenter);
    enteteResolus_ = new BoutonDeRangee(corps);
    auto* l = new QHBoxLayout(enteteResolus_);
    l->setContentsMargins(0, 4, 0, 0);
    l->setSpacing(6);
    auto* chevron = new PictoVue(Picto::chevronDroit, 12, std::nullopt, std::nullopt, enteteResolus_);
    chevron->definirRole(&Palette::encreAttenuee);
    chevron->setObjectName(QStringLiteral("chevron"));
    l->addWidget(chevron);
    auto* titre = new Texte(QString(), Typographie::texte(12, QFont::DemiBold), &Palette::encreAttenuee, enteteResolus_);
    titre->setObjectName(QStringLiteral("titre"));
    l->addWidget(titre);
    l->addStretch(1);
    // Le pli des résolus : les cartes restent en place tant qu'elles se replient.
    pliResolus_ = new Animateur(0, this);
    connect(pliResolus_, &Animateur::change, this, [this](double v) {
        // When folding reaches zero, the rebuild removes the resolved cards, which were kept only
        // for the animation. At other values, only their heights change.
        if (v <= 0 && !resolusDeplies_ && montree_)
            reconstruire(*montree_);
        else
            plierLesResolus(v);
    });
    connect(enteteResolus_, &QAbstractButton::clicked, this, [this] {
        // The state flips before the rebuild and the animation starts after it. On unfolding, the
        // cards thus exist while the fold value is still 0; on folding, they remain because the
        // value is still above 0.
        resolusDeplies_ = !resolusDeplies_;
        if (montree_)
            reconstruire(*montree_);
        pliResolus_->viser(resolusDeplies_ ? 1 : 0, Theme::mouvementReduit() ? 0 : dureeDuPli);
    });
    // La suppression confirmée d'abord.
    confirmationQuorel<MessageDeCommentaire>(
        this, QStringLiteral("Supprimer ce commentaire ?"), aSupprimer_,
        [](const MessageDeCommentaire&) {
            return QStringLiteral("Son texte sera effacé pour toutes les personnes qui ont accès à la note.");
        },
        QStringLiteral("Supprimer"), true, QStringLiteral("Annuler"), nullptr, [moi](const MessageDeCommentaire& m) {
            // This runs once the dialog is confirmed; the cards themselves only submit the message
            // to be deleted.
            if (moi && moi->modele_)
                lancerEnFond(moi->modele_->supprimer(m.id, moi->api_ ? moi->api_() : nullptr));
        });
    if (modele)
        connect(modele, &CommentairesDeNoteModele::change, this, &OngletCommentaires::suivre);
    suivre();
}

QString OngletCommentaires::montre() const {
    QWidget* w = pile_->currentWidget();
    return w == attente_ ? QStringLiteral("attente")
           : w == cadreEchec_ ? QStringLiteral("echec")
           : w == rien_       ? QStringLiteral("rien")
                              : QStringLiteral("liste");
}

QList<CarteDeFil*> OngletCommentaires::cartes() const {
    QList<CarteDeFil*> r;
    // Read from the layout to get the cards in display order, which the cartes_ hash does not
    // keep. The stretch has no widget and the header is not a card, so the cast filters both out.
    for (int i = 0; i < liste_->count(); ++i)
        if (auto* c = qobject_cast<CarteDeFil*>(liste_->itemAt(i)->widget()))
            r.append(c);
    return r;
}

void OngletCommentaires::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (modele_)
        lancerEnFond(modele_->lireLesPreferences(api_ ? api_() : nullptr));
    // A request that arrived while the tab was hidden was left pending by servir, so it is tried
    // again now.
    servir();
}

void OngletCommentaires::suivre() {
    if (!modele_)
        return;
    const auto& vue = modele_->vue();
    if (!vue) {
        const auto& etat = modele_->etat();
        echec_->setText(etat.message);
        pile_->setCurrentWidget(etat.cas == ChargementHistorique::Cas::chargement ? attente_
                                : etat.cas == ChargementHistorique::Cas::echec    ? cadreEchec_
                                                                                  : rien_);
        // Forgetting the view shown forces a rebuild when one is served again, even if it equals
        // the previous one.
        montree_.reset();
        return;
    }
    // The cards are rebuilt only if the served view differs from the one shown; the target line,
    // the foot and the highlights are refreshed at every change.
    pile_->setCurrentWidget(contenu_);
    if (vue != montree_)
        reconstruire(*vue);
    // La ligne de la cible du prochain fil : la note entière, ou l'extrait du bloc visé et sa croix.
    const CibleDeCommentaire& c = modele_->cible();
    const bool surUnBloc = c.genre == CibleDeCommentaire::Genre::bloc;
    cibleNote_->setText(vue->phrases.noteEntiere);
    if (surUnBloc) {
        // The line takes the excerpt from the first thread on this block, or else the preview
        // carried by the target, or else a fixed phrase, so that it is never blank.
        const auto fils = Commentaires::filsDu(*vue, c.bloc);
        QString ligne = !fils.isEmpty() && fils.first().extrait ? *fils.first().extrait
                        : c.apercu                              ? *c.apercu
                                                                : QString();
        if (ligne.isEmpty())
            ligne = QStringLiteral("Sur ce bloc");
        texteDuBloc_->definirTexte(ligne);
        croix_->setAccessibleName(vue->phrases.noteEntiere);
    }
    composeur_->definirInvite(vue->phrases.commenter);
    const bool peut = vue->peutCommenter;
    cibleNote_->setVisible(peut && !surUnBloc);
    cibleBloc_->setVisible(peut && surUnBloc);
    // The composer is hidden and not destroyed, so it comes back as it was if commenting is
    // allowed again.
    composeur_->setVisible(peut);
    lectureSeule_->setVisible(!peut && vue->phrases.lectureSeule);
    lectureSeule_->setText(vue->phrases.lectureSeule.value_or(QString()));
    // With neither the right to comment nor a phrase to explain it, the whole foot disappears,
    // margins included.
    pied_->setVisible(peut || vue->phrases.lectureSeule);
    for (auto* carte : cartes()) {
        carte->suivre();
        // Une réponse demandée pour ce fil : la demande est prise, la réponse ouverte s'il en accepte.
        if (modele_->reponseDemandee() == carte->fil().id) {
            // Cleared before the reply opens, and even when the thread refuses replies, so that
            // the same request is not found again at the next change.
            modele_->demanderLaReponse(std::nullopt);
            if (carte->fil().peutRepondre)
                carte->ouvrirLaReponse();
        }
    }
    // Comes last, since a request may scroll to a card that has just been built.
    servir();
}

void OngletCommentaires::reconstruire(const CommentairesVue& vue) {
    montree_ = vue;
    // Only the layout items are deleted; the cards stay alive in cartes_ to be claimed by their
    // threads.
    while (liste_->count() > 0)
        delete liste_->takeAt(0);
    QHash<QString, CarteDeFil*> gardees;
    const auto poser = [&](const FilDeCommentaires& f) {
        // Une carte se garde tant que son fil est servi : sa réponse en cours survit à la relecture.
        CarteDeFil* c = cartes_.take(f.id);
        // Each claimed card leaves cartes_, so whatever remains there at the end no longer has a
        // place in the list.
        if (c)
            c->poser(f, vue);
        else
            c = new CarteDeFil(
                f, vue, noteId_ ? noteId_() : QString(), modele_, api_,
                [this](const MessageDeCommentaire& m) { aSupprimer_.definir(m); }, allerAuBloc_,
                liste_->parentWidget());
        c->show();
        gardees.insert(f.id, c);
        liste_->addWidget(c);
    };
    vide_->setText(vue.phrases.vide);
    vide_->setVisible(vue.fils.isEmpty());
    if (vue.fils.isEmpty())
        liste_->addWidget(vide_);
    for (const auto& f : vue.ouvertsServis())
        poser(f);
    const auto resolus = vue.resolusServis();
    enteteResolus_->setVisible(!resolus.isEmpty());
    if (!resolus.isEmpty()) {
        // The title shows the phrase and the number of resolved threads, for example "(3)", even
        // while they are folded.
        enteteResolus_->findChild<Texte*>(QStringLiteral("titre"))
            ->setText(vue.phrases.resolus + QStringLiteral(" (") + QString::number(resolus.size()) + u')');
        enteteResolus_->findChild<PictoVue*>(QStringLiteral("chevron"))
            ->definirPicto(resolusDeplies_ ? Picto::chevronBas : Picto::chevronDroit);
        enteteResolus_->setAccessibleDescription(resolusDeplies_ ? QStringLiteral("Replier")
                                                                 : QStringLiteral("Déplier"));
        enteteResolus_->setAccessibleName(vue.phrases.resolus);
        liste_->addWidget(enteteResolus_);
        // The cards are needed when the section is open and also while it is still closing, until
        // the fold value reaches 0.
        if (resolusDeplies_ || pliResolus_->valeur() > 0)
            for (const auto& f : resolus)
                poser(f);
    }
    // These are cards of threads no longer served, or resolved ones that are now folded. Deletion
    // is deferred because the rebuild may start from an event of one of them.
    for (CarteDeFil* c : std::as_const(cartes_)) {
        c->hide();
        c->deleteLater();
    }
    cartes_ = gardees;
    // The stretch was removed with the other items; it keeps a short list packed at the top.
    liste_->addStretch(1);
    // A card created in the middle of the animation must take the same fraction of its height as
    // the others.
    plierLesResolus(pliResolus_->valeur());
}

// Gives each resolved card this share of its full height, from 0 folded to 1 unfolded; open
// threads are left alone.
void OngletCommentaires::plierLesResolus(double part) {
    // The width available to a card is that of the list minus its two side margins, 16 + 16.
    const int largeur = liste_->parentWidget()->width() - 32;
    for (CarteDeFil* c : std::as_const(cartes_)) {
        if (!c->fil().resolu)
            continue;
        if (part >= 1) {
            // Once unfolded, the height limits are lifted so that a card can grow, for instance
            // when a reply opens in it.
            c->setMinimumHeight(0);
            c->setMaximumHeight(QWIDGETSIZE_MAX);
            continue;
        }
        // The full height depends on how the text wraps, so it is computed for the real width; the
        // size hint serves while the width is unknown. At part 0.5, a card of 120 is held at 60.
        const int pleine = c->hasHeightForWidth() && largeur > 0 ? c->heightForWidth(largeur) : c->sizeHint().height();
        const int h = int(std::lround(part * pleine));
        c->setMinimumHeight(h);
        c->setMaximumHeight(h);
    }
}

void OngletCommentaires::servir() {
    // A hidden tab leaves the request pending instead of using it up where nobody would see the
    // result; showEvent comes back to it.
    if (!modele_ || !isVisible())
        return;
    const auto& d = modele_->demande();
    const auto& vue = modele_->vue();
    // Numbers grow with the requests served: with 3 already served, request 3 is ignored and
    // request 4 goes through. This lets suivre call here at every change.
    if (!d || !vue || d->numero <= modele_->demandeServie())
        return;
    // Marked as served before anything is done, because the steps below can signal a change and
    // lead back into this method.
    modele_->servir(d->numero);
    QList<FilDeCommentaires> ouverts;
    QList<FilDeCommentaires> duBloc;
    if (d->cible.genre == CibleDeCommentaire::Genre::bloc) {
        duBloc = Commentaires::filsDu(*vue, d->cible.bloc);
        for (const auto& f : duBloc)
            if (!f.resolu)
                ouverts.append(f);
    }
    // The scroll target is the thread named by the request, or else the first open thread on the
    // block, or else its first thread even if resolved. With none of these, the list does not
    // move.
    std::optional<QString> cibleDuDefilement = d->fil;
    if (!cibleDuDefilement && !ouverts.isEmpty())
        cibleDuDefilement = ouverts.first().id;
    if (!cibleDuDefilement && !duBloc.isEmpty())
        cibleDuDefilement = duBloc.first().id;
    if (d->saisie) {
        // Writing prefers a reply to the first open thread on the block that accepts one. The
        // model carries that request, and suivre opens the reply on the matching card.
        const auto repond = std::find_if(ouverts.begin(), ouverts.end(),
                                         [](const FilDeCommentaires& f) { return f.peutRepondre; });
        if (repond != ouverts.end()) {
            modele_->demanderLaReponse(repond->id);
        } else if (vue->peutCommenter) {
            // Le composeur du pied prend le focus et garde son brouillon.
            composeur_->prendreLeFocus();
        }
    }
    if (cibleDuDefilement)
        if (CarteDeFil* c = cartes_.value(*cibleDuDefilement)) {
            // The user may have scrolled by hand since the last animation, so the animation is
            // first set to the bar's present position without duration; otherwise it would start
            // from its old value.
            defilementAnime_->viser(defilement_->verticalScrollBar()->value(), 0);
            // Stops 16 above the card, the margin of the list: a card at 340 gives 324, and the
            // first one, at 16, gives the very top.
            defilementAnime_->viser(c->y() - 16, Theme::mouvementReduit() ? 0 : dureeDuDefilement);
        }
}

QString OngletCommentaires::ligneDeCible() const {
    // Visibility is tested relative to the foot, so the answer is right even when the tab itself
    // is not on screen.
    return cibleBloc_->isVisibleTo(pied_) ? texteDuBloc_->texte() : cibleNote_->text();
}
