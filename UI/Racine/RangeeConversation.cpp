/*
 * Shows one conversation as a clickable row whose pieces are child widgets placed by hand, without
 * a layout. suivre is the single refresh: it reads c_ and the session, fills the children, then
 * calls placer to share out the width. The constructor, mettreAJour and two session signals lead
 * to it, while a resize only needs placer. elements builds the menu used both by the hover button
 * and by the right click; its actions emit the row's signals, and deletion passes through a
 * confirmation first.
 */
#include "UI/Racine/RangeeConversation.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Conversations/LigneConversation.h"
#include "Core/Session/Session.h"
#include "Plateforme/Horloge.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

// Le titre sur une ligne, coupé au bout quand la place manque.
class LigneDeTitre final : public QWidget {
public:
    explicit LigneDeTitre(QWidget* parent) : QWidget(parent), police_(Typographie::texte(14, QFont::Normal)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void definir(const QString& texte) {
        // An unchanged text stops here, which spares a geometry update and a repaint at each
        // refresh of the row.
        if (texte == texte_)
            return;
        texte_ = texte;
        updateGeometry();
        update();
    }
    const QString& texte() const { return texte_; }
    QSize sizeHint() const override {
        const QFontMetricsF m(police_);
        // Rounded up because placer hands this width back to the widget: a title 101.3 wide asks
        // for 102, whereas 101 would be too narrow and paintEvent would cut it.
        return {int(std::ceil(m.horizontalAdvance(texte_))), int(std::ceil(m.height()))};
    }
    QSize minimumSizeHint() const override { return {24, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(police_);
        p.setPen(Theme::couleur(&Palette::encre, this));
        // The cut is computed at each paint from the current width; texte_ keeps the whole title,
        // so widening the row brings it back.
        p.drawText(QRectF(rect()), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(police_).elidedText(texte_, Qt::ElideRight, width()));
    }

private:
    QFont police_;
    QString texte_;
};

RangeeConversation::RangeeConversation(Session& session, const ConversationSummary& c, bool picto, bool pilule,
                                       QWidget* parent)
    : QAbstractButton(parent), session_(&session), picto_(picto), pilule_(pilule) {
    setObjectName(QStringLiteral("RangeeConversation"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height comes from the font that LigneDeTitre uses, rounded up: a text height of 16.4
    // gives 17 + 2 × 8 = 33. It stays fixed, which is why both size hints can return height().
    setFixedHeight(int(std::ceil(QFontMetricsF(Typographie::texte(14, QFont::Normal)).height())) +
                   2 * margeVerticale);
    pastille_ = new PastilleConversation(Format::EtatConversation::repos, std::nullopt, this);
    pastille_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (picto_) {
        origine_ = new PictoVue(Picto::discussion, 16, std::nullopt, std::nullopt, this);
        origine_->definirRole(&Palette::encreAttenuee);
        origine_->setAttribute(Qt::WA_TransparentForMouseEvents);
        origine_->setAccessibleName(QString());
    }
    titre_ = new LigneDeTitre(this);
    // Le libellé de la note cède sa place avant le titre ; il garde son infobulle.
    note_ = Texte::inerte(QString(), 12, QFont::Normal, &Palette::encreAttenuee, this);
    note_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    note_->hide();
    jour_ = Texte::inerte(QString(), 12, QFont::Normal, &Palette::encreAttenuee, this);
    jour_->setFont(Typographie::chiffresTabulaires(jour_->font()));
    BoutonQuorel::habiller(this);
    // Au clavier seulement : un clic ne laisse pas son cadre de focus.
    setFocusPolicy(Qt::TabFocus);
    new SurvolQuorel(this, false, 6);
    // The entries are passed as a function, so they can be built from the c_ of that moment and
    // not from the one known here.
    actions_ = new ActionsAuSurvol(this, QStringLiteral("Options de la conversation"), 8, [this] { return elements(); });
    // c_ is set and suivre called only now, because suivre writes to the badge, title, note and
    // day created above.
    c_ = c;
    suivre();
    // L'état suit la conversation qu'on lit ; le libellé, les projets connus.
    connect(&session, &Session::conversationLueChangee, this, &RangeeConversation::suivre);
    connect(&session, &Session::projetsChanges, this, &RangeeConversation::suivre);
}

void RangeeConversation::mettreAJour(const ConversationSummary& c) {
    // projectId and origin are compared by themselves as well, so a change in either refreshes the
    // row whatever == looks at.
    if (c == c_ && c.projectId == c_.projectId && c.origin == c_.origin)
        return;
    c_ = c;
    suivre();
}

void RangeeConversation::suivre() {
    const auto lue = session_ ? session_->conversationLue() : std::nullopt;
    const auto etat = LigneConversation::etat(c_, lue);
    const std::optional<QString> erreur = c_.runStatus ? c_.runStatus->error : std::nullopt;
    pastille_->definirEtat(etat, erreur);
    etat_ = etat;
    if (origine_)
        origine_->definirPicto(LigneConversation::pictoDOrigine(c_));
    titre_->definir(LigneConversation::titre(c_));
    const auto note = LigneConversation::libelleDeNote(c_);
    // Visibility has to be settled before placer runs, since placer gives the note a place only
    // when it is not hidden.
    note_->setVisible(note.has_value());
    note_->setText(note.value_or(QString()));
    note_->setToolTip(c_.ancre ? LigneConversation::phrase(*c_.ancre) : QString());
    jour_->setText(Format::jourEnChiffres(c_.derniereActivite()));
    // The text is computed against the clock at this refresh, not when the pointer arrives.
    setToolTip(LigneConversation::infobulle(c_, Plateforme::Horloge::courante().maintenant()));
    std::optional<QString> projet;
    if (session_ && c_.projectId)
        if (const auto p = session_->projetConnu(c_.projectId))
            projet = p->name;
    setAccessibleName(LigneConversation::libelleAccessible(c_, etat, projet));
    // New texts change the width that the day, the note and the title ask for, yet cause no
    // resizeEvent on the row, so the pieces are placed again here.
    placer();
    update();
}

QString RangeeConversation::titreMontre() const {
    return titre_->texte();
}

QString RangeeConversation::jourMontre() const {
    return jour_->text();
}

ElementsMenu RangeeConversation::elements() const {
    // A menu can outlive its row, for instance when the list is rebuilt while it is open. The
    // actions therefore hold a QPointer and do nothing once the row is gone.
    QPointer<RangeeConversation> moi(const_cast<RangeeConversation*>(this));
    const auto si = [moi](void (RangeeConversation::*signal)()) {
        return [moi, signal] {
            if (moi)
                emit(moi->*signal)();
        };
    };
    ElementsMenu e;
    e << ElementMenu::actionPicto(QStringLiteral("Ouvrir la discussion"), Picto::discussion, [moi] {
        if (moi)
            moi->click();
    });
    const auto ouvrirNote = Chrome::valeurs(this).ouvrirNote;
    // The entry appears only when the anchor leads to a note and the surroundings supply a way to
    // open it. It captures the function and the identifier by value, so it does not need the row
    // afterwards.
    if (c_.ancre && c_.ancre->versUneNote() && ouvrirNote) {
        const QString note = c_.ancre->id;
        e << ElementMenu::actionPicto(QStringLiteral("Ouvrir la note"), Picto::carnet,
                                      [ouvrirNote, note] { ouvrirNote(note); });
    }
    e << ElementMenu::separateur();
    e << ElementMenu::actionPicto(QStringLiteral("Renommer"), Picto::crayon, si(&RangeeConversation::renommer));
    e << ElementMenu::actionPicto(QStringLiteral("Déplacer vers…"), Picto::dossier, si(&RangeeConversation::deplacer));
    const ConversationSummary c = c_;
    e << ElementMenu::actionPicto(
        QStringLiteral("Supprimer"), Picto::corbeille,
        [moi, c] {
            // The row is checked twice, because it can disappear between the choice in the menu
            // and the answer to the confirmation.
            if (moi)
                demanderLaSuppression(moi, c, [moi] {
                    if (moi)
                        emit moi->supprimer();
                });
        },
        true);
    return e;
}

void RangeeConversation::demanderLaSuppression(QWidget* depuis, const ConversationSummary& c,
                                               std::function<void()> supprimer) {
    if (!depuis)
        return;
    // A missing title, or one made only of spaces, is replaced by a generic name; any other is
    // quoted as it stands, untrimmed.
    const QString titre = c.title && !c.title->trimmed().isEmpty() ? *c.title : QStringLiteral("Nouvelle discussion");
    auto* feuille = new ConfirmationQuorel(
        titreDeLaConfirmation(),
        QStringLiteral("« ") + titre +
            QStringLiteral(" » et ses messages seront supprimés. Cette action est définitive."),
        QStringLiteral("Supprimer"), true, QStringLiteral("Annuler"), std::nullopt, std::move(supprimer));
    feuille->presenter(depuis->window());
}

QSize RangeeConversation::sizeHint() const {
    return {320, height()};
}

QSize RangeeConversation::minimumSizeHint() const {
    // The sum is 116 plus the day: a day 34 wide gives 150, which leaves exactly 40 for the title
    // in a row without the origin icon. The note is not counted, since it can shrink to nothing.
    return {margeGauche + 16 + 8 + 40 + 8 + jour_->sizeHint().width() + margeDroite, height()};
}

void RangeeConversation::resizeEvent(QResizeEvent* e) {
    QAbstractButton::resizeEvent(e);
    placer();
}

void RangeeConversation::placer() {
    // De gauche à droite, 8 points entre chaque pièce : la pastille, l'origine,
    // le titre, la note, au moins 8 points, puis le jour, jamais coupé.
    const int h = height();
    const int fin = width() - margeDroite;
    const QSize jour = jour_->sizeHint();
    // In a row too narrow for the day, it starts at the left margin instead of at a negative
    // position.
    const int xJour = std::max(margeGauche, fin - jour.width());
    jour_->setGeometry(xJour, (h - jour.height()) / 2, jour.width(), jour.height());
    int x = margeGauche;
    pastille_->setGeometry(x, (h - 16) / 2, 16, 16);
    x += 16 + 8;
    if (origine_) {
        origine_->setGeometry(x, (h - 16) / 2, 16, 16);
        x += 16 + 8;
    }
    // Le titre garde sa place avant la note : la note prend ce qui reste.
    const int dispo = std::max(0, xJour - 8 - x);
    // isHidden reports the explicit hide; isVisible would also be false as long as the window is
    // not shown, and the note would lose its place.
    const int voulueNote = note_->isHidden() ? 0 : note_->sizeHint().width();
    const int titreVoulu = titre_->sizeHint().width();
    // Alone, the title takes all the room. With a note it takes only what it needs, so that the
    // note follows it closely: out of 186, a title of 120 leaves 58 for the note, and one of 300
    // gets 178 and leaves 0.
    const int titre = note_->isHidden() ? dispo : std::min(titreVoulu, std::max(0, dispo - 8));
    const int hauteurTitre = titre_->sizeHint().height();
    titre_->setGeometry(x, (h - hauteurTitre) / 2, titre, hauteurTitre);
    if (!note_->isHidden()) {
        const int xNote = x + titre + 8;
        const int largeurNote = std::max(0, std::min(voulueNote, xJour - 8 - xNote));
        const QSize n = note_->sizeHint();
        note_->setGeometry(xNote, (h - n.height()) / 2, largeurNote, n.height());
    }
}

void RangeeConversation::paintEvent(QPaintEvent*) {
    // Le survol se peint par `SurvolQuorel` ; le focus, autour de la rangée.
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::couleur(&Palette::lien, this), 2));
    p.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the path, so an inset of 1 keeps the whole stroke inside
    // the row.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void RangeeConversation::contextMenuEvent(QContextMenuEvent* e) {
    // Built once for this opening and captured by value, so the menu's content does not depend on
    // the row staying alive.
    const ElementsMenu menu = elements();
    Surgissants::menuAuPoint(this, QStringLiteral("Options de la conversation"), e->globalPos(), {},
                             [menu](const auto&) { return menu; });
    e->accept();
}
