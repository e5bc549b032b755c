/*
 * Draws and drives the small widgets placed around a note: an icon button, a search bar, a summary
 * panel, a share button and a comments button. The widgets hold little state of their own: they
 * forward clicks and typing to a model, then reread that model to refresh what they show. The
 * summary panel is the largest part: brancher gives it its services and builds its model, and from
 * then on each model change goes through maj, which decides which rows are visible. Its editor is
 * a web view, either handed over by the host or borrowed from a shared reserve when a text first
 * has to be shown, and a borrowed view goes back in the destructor. Before brancher runs, the
 * panel works on a model built without services and shows the note's summary as rendered Markdown.
 */
#include "VuesDeLaPage.h"

#include "Core/Editeur/TransportCollabServi.h"
#include "Core/Modeles/Models/ChatModel.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Core/Synthese/GesteSynthese.h"
#include "Core/Synthese/PanneauSyntheseModele.h"
#include "UI/Cadres/Chargement.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VueMarkdown.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/Editeur/Reserve.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/Synthese/MargeDePage.h"
#include "UI/Synthese/OptionsDeSynthese.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

// ---- BoutonPicto ----

BoutonPicto::BoutonPicto(Picto picto, double taille, QString libelle, QWidget* parent)
    : QAbstractButton(parent), picto_(picto), taille_(taille) {
    // The button draws only an icon, so its label reaches the user through the accessible name and
    // the tooltip.
    setAccessibleName(libelle);
    setToolTip(libelle);
    // Focus comes from the Tab key only. A mouse click therefore does not leave the button painted
    // with the highlight that paintEvent also uses for focus.
    setFocusPolicy(Qt::TabFocus);
    BoutonNu::habiller(this);
}

// Leaves 5 points around the icon and rounds up: an 11 point icon asks for a 21 by 21 square. A
// caller may still impose a fixed size.
QSize BoutonPicto::sizeHint() const {
    const int c = int(std::ceil(taille_ + 10));
    return {c, c};
}

void BoutonPicto::enterEvent(QEnterEvent*) {
    survole_ = true;
    update();
}

void BoutonPicto::leaveEvent(QEvent*) {
    survole_ = false;
    update();
}

void BoutonPicto::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keyboard focus shares the hover background, as no other focus mark is drawn here. A disabled
    // button gets neither.
    if ((survole_ || hasFocus()) && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::neutreSurvol, this));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    QColor c = Theme::couleur(&Palette::encre, this);
    // Disabled is tested before pressed, so a disabled button stays at 0.3 opacity whatever its
    // pressed state.
    if (!isEnabled())
        c = Theme::avecOpacite(c, 0.3);
    else if (isDown())
        c = Theme::avecOpacite(c, 0.62);
    // Centres the icon in the real size, not in the hint: a 15 point icon in a 28 point button
    // starts at 6.5, 6.5.
    const QPointF origine((width() - taille_) / 2, (height() - taille_) / 2);
    PictoVue::dessiner(p, picto_, origine, taille_, c, 1.6);
}

// ---- BarreDeRechercheDeNote ----

BarreDeRechercheDeNote::BarreDeRechercheDeNote(PageNoteModele* modele, QWidget* parent)
    : QWidget(parent), modele_(modele), fondu_(new Animateur(0, this)) {
    setObjectName(QStringLiteral("barreDeRecherche"));
    // Runs on each step of the fade. Reaching zero hides the bar only if it is still meant to be
    // closed, so a bar reopened in the meantime is not hidden by a late step.
    connect(fondu_, &Animateur::change, this, [this](double opacite) {
        if (opacite <= 0 && !montree_)
            hide();
        auto* voile = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        // The opacity effect exists only strictly between 0 and 1. At either end it is removed,
        // and setGraphicsEffect deletes the effect it replaces, so no pointer to it is kept across
        // calls.
        if (opacite >= 1 || opacite <= 0) {
            if (voile)
                setGraphicsEffect(nullptr);
            return;
        }
        if (!voile) {
            voile = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(voile);
        }
        voile->setOpacity(opacite);
    });
    setFixedHeight(34);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(10, 0, 10, 0);
    l->setSpacing(8);
    auto* loupe = new PictoVue(Picto::loupe, 13, std::nullopt, std::nullopt, this);
    loupe->definirRole(&Palette::encreTertiaire);
    l->addWidget(loupe, 0, Qt::AlignVCenter);
    champ_ = new QLineEdit(this);
    champ_->setPlaceholderText(invite);
    champ_->setAccessibleName(invite);
    champ_->setFrame(false);
    champ_->setFont(Typographie::texte(13, QFont::Normal));
    champ_->setFixedWidth(160);
    champ_->setAttribute(Qt::WA_MacShowFocusRect, false);
    Theme::suivrePalette(champ_, [](QPalette& pal, const QWidget* vue) {
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, Theme::couleur(&Palette::encre, vue));
        pal.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, vue));
    });
    // The filter sees the key presses before the field does, which lets Return move through the
    // results instead of being handled as ordinary input.
    champ_->installEventFilter(this);
    l->addWidget(champ_, 0, Qt::AlignVCenter);
    compteur_ = new Texte(QString(), Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)),
                          &Palette::encreTertiaire, this);
    compteur_->setObjectName(QStringLiteral("compteurRecherche"));
    compteur_->setWordWrap(false);
    l->addWidget(compteur_, 0, Qt::AlignVCenter);
    precedent_ = new BoutonPicto(Picto::chevronHaut, 11, QStringLiteral("Résultat précédent"), this);
    suivant_ = new BoutonPicto(Picto::chevronBas, 11, QStringLiteral("Résultat suivant"), this);
    l->addWidget(precedent_, 0, Qt::AlignVCenter);
    l->addWidget(suivant_, 0, Qt::AlignVCenter);
    auto* filet = new QWidget(this);
    filet->setFixedSize(1, 16);
    filet->setAutoFillBackground(true);
    Theme::suivrePalette(filet, [](QPalette& pal, const QWidget* vue) {
        pal.setColor(QPalette::Window, Theme::couleur(&Palette::separateur, vue));
    });
    l->addWidget(filet, 0, Qt::AlignVCenter);
    fermer_ = new BoutonPicto(Picto::croix, 11, QStringLiteral("Fermer la recherche"), this);
    l->addWidget(fermer_, 0, Qt::AlignVCenter);

    // textEdited fires for the user's typing but not for setText, so the text that suivre writes
    // into the field is not sent back to the model as a new query.
    connect(champ_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (modele_)
            modele_->changerRequete(t);
    });
    connect(precedent_, &QAbstractButton::clicked, this, [this] {
        if (modele_)
            modele_->chercher(QStringLiteral("precedent"));
    });
    connect(suivant_, &QAbstractButton::clicked, this, [this] {
        if (modele_)
            modele_->chercher(QStringLiteral("suivant"));
    });
    connect(fermer_, &QAbstractButton::clicked, this, [this] {
        if (modele_)
            modele_->fermerRecherche();
    });
    suivre();
}

// Opens or closes the bar, with a fade when it can be seen. A repeated request for the same state
// returns at once and leaves a running fade alone.
void BarreDeRechercheDeNote::montrer(bool montre) {
    if (montre == montree_)
        return;
    montree_ = montre;
    // No fade when the system asks for reduced motion, or when the parent is absent or hidden,
    // since nobody would see it.
    const bool instant = Theme::mouvementReduit() || !parentWidget() || !parentWidget()->isVisible();
    // Applies only to a bar at rest at zero. A bar reopened while it is closing keeps its current
    // opacity and fades back from there, without a jump to transparent.
    if (montre && !instant && fondu_->valeur() <= 0 && !graphicsEffect()) {
        // Rien ne se voit avant le premier pas du fondu.
        auto* voile = new QGraphicsOpacityEffect(this);
        voile->setOpacity(0);
        setGraphicsEffect(voile);
    }
    // The widget has to be shown before the fade starts. When closing, the opposite holds: it
    // stays shown until the fade callback reaches zero.
    if (montre)
        show();
    fondu_->viser(montre ? 1 : 0, instant ? 0 : dureeDuFondu, Animateur::Courbe::sortie);
    // An instant close hides the bar here directly instead of relying on a fade step to do it.
    if (instant && !montre)
        hide();
}

bool BarreDeRechercheDeNote::enFondu() const {
    return fondu_->enMouvement();
}

// Copies the model's search state into the widgets. It must be called again whenever that state
// changes.
void BarreDeRechercheDeNote::suivre() {
    if (!modele_)
        return;
    // The comparison matters while the user types: setText would move the cursor to the end and
    // clear the undo history even for an identical text.
    if (champ_->text() != modele_->requeteRecherche())
        champ_->setText(modele_->requeteRecherche());
    compteur_->setText(modele_->compteurRecherche());
    compteur_->setVisible(!compteur_->text().isEmpty());
    precedent_->setEnabled(modele_->flechesActives());
    suivant_->setEnabled(modele_->flechesActives());
    // The counter's text and visibility change the width the bar needs, so the bar resizes itself
    // last, once they are set.
    adjustSize();
}

bool BarreDeRechercheDeNote::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == champ_ && evenement->type() == QEvent::KeyPress && modele_) {
        auto* touche = static_cast<QKeyEvent*>(evenement);
        if (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) {
            // Shift with Return goes to the previous result, Return alone to the next, through the
            // same commands as the two arrow buttons.
            const bool maj = touche->modifiers().testFlag(Qt::ShiftModifier);
            modele_->chercher(maj ? QStringLiteral("precedent") : QStringLiteral("suivant"));
            // Consumes the key, so the field does not also act on it.
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

void BarreDeRechercheDeNote::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 point pen is centred on its path. The half point inset keeps the whole stroke inside the
    // widget and crisp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(&Palette::carte, this));
    p.drawRoundedRect(r, 9, 9);
}

// ---- PanneauSynthese ----

std::optional<PanneauSynthese::Reservation> PanneauSynthese::reservationDe(
    bool collaboratif, const QMap<QString, QString>& reservations, const QMap<QString, PersonneDeNote>& personnes) {
    // A note that is not collaborative never shows a reservation, even if the map still holds an
    // entry.
    if (!collaboratif)
        return std::nullopt;
    const auto r = reservations.constFind(cleDeLaSynthese);
    if (r == reservations.cend())
        return std::nullopt;
    // The person is looked up under the same key but may be unknown. The reservation is still
    // returned then, without a person, and the sentence falls back to its other wording.
    const auto p = personnes.constFind(cleDeLaSynthese);
    return Reservation{*r, p == personnes.cend() ? std::nullopt : std::optional(*p)};
}

// Chooses between "par" and "sur" by whether the person is known. With no person and "Bureau" in
// ailleurs, it gives "La synthèse est en cours de modification sur Bureau."
QString PanneauSynthese::texteDeReservation(const Reservation& r) {
    return (r.par ? QStringLiteral("La synthèse est en cours de modification par ")
                  : QStringLiteral("La synthèse est en cours de modification sur ")) +
           r.ailleurs + u'.';
}

PanneauSynthese::PanneauSynthese(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panneauSynthese"));
    auto* l = new QVBoxLayout(this);
    // 16 points au-dessus et au-dessous ; de côté, l'alignement du corps de la note.
    l->setContentsMargins(24, 16, 24, 16);
    l->setSpacing(12);

    // La barre : régénérer, les options, ce qu'elles disent.
    barre_ = new QWidget(this);
    barre_->setObjectName(QStringLiteral("barreDeLaSynthese"));
    auto* rangee = new QHBoxLayout(barre_);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(8);
    ligneOptions_ = new Texte(QString(), Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, barre_);
    ligneOptions_->setWordWrap(false);
    // Faute de place, la ligne des options cède, pas les boutons : elle prend ce qui reste
    // de la rangée et s'y coupe d'un « … ».
    ligneOptions_->setMinimumWidth(1);
    ligneOptions_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's width is known only after layout, so its text is cut again at each resize, in
    // eliderLaLigne.
    ligneOptions_->installEventFilter(this);
    rangee->addWidget(ligneOptions_, 1, Qt::AlignVCenter);
    poserLesBoutons(false);
    bloquee_ = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, this);
    bloquee_->setWordWrap(true);
    auto* erreur = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::destructif, this);
    erreur->setWordWrap(true);
    erreur->definirLignesMax(3);
    erreur_ = erreur;
    erreur_->setObjectName(QStringLiteral("erreurDeLaSynthese"));

    attente_ = new Texte(enRedaction, Typographie::texte(14, QFont::Normal), &Palette::encreAttenuee, this);
    rangeeReservation_ = new QWidget(this);
    rangeeReservation_->setObjectName(QStringLiteral("reservationDeLaSynthese"));
    new QHBoxLayout(rangeeReservation_);
    rangeeReservation_->layout()->setContentsMargins(0, 0, 0, 0);
    rangeeReservation_->layout()->setSpacing(6);
    vue_ = new VueMarkdown(QString(), this);
    auto* mention = new Texte(QString(), Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, this);
    mention->setWordWrap(true);
    mention->definirLignesMax(4);
    mention_ = mention;
    mention_->setObjectName(QStringLiteral("provenanceDeLaSynthese"));
    auto* vide = new Texte(PanneauSyntheseModele::texteVide, Typographie::texte(13, QFont::Normal),
                           &Palette::encreTertiaire, this);
    vide->setWordWrap(true);
    vide->definirLignesMax(3);
    vide_ = vide;
    vide_->setObjectName(QStringLiteral("syntheseVide"));
    // Les rangées au-dessus et au-dessous du texte, que la forme de la page met à ses marges.
    haut_ = new QWidget(this);
    auto* pileHaut = new QVBoxLayout(haut_);
    pileHaut->setContentsMargins(0, 0, 0, 0);
    pileHaut->setSpacing(12);
    // The order of this list is the order on screen. The rows move under haut_ so that the page
    // form can change their side margins in one place without touching the editor.
    for (QWidget* w : {barre_, static_cast<QWidget*>(bloquee_), static_cast<QWidget*>(erreur_),
                       static_cast<QWidget*>(attente_), rangeeReservation_}) {
        w->setParent(haut_);
        pileHaut->addWidget(w);
    }
    bas_ = new QWidget(this);
    auto* pileBas = new QVBoxLayout(bas_);
    pileBas->setContentsMargins(0, 0, 0, 0);
    pileBas->setSpacing(12);
    for (QWidget* w : {static_cast<QWidget*>(mention_), static_cast<QWidget*>(vide_)}) {
        w->setParent(bas_);
        pileBas->addWidget(w);
    }
    l->addWidget(haut_);
    l->addWidget(vue_);
    l->addWidget(bas_);
    // This stretch must stay the last item of the layout: majHauteurDeLEditeur finds it at count()
    // - 1 and changes its factor.
    l->addStretch(1);
    // The rows start hidden and maj then reveals those that the model's state calls for.
    for (QWidget* w : {barre_, static_cast<QWidget*>(bloquee_), static_cast<QWidget*>(erreur_),
                       static_cast<QWidget*>(attente_), rangeeReservation_, static_cast<QWidget*>(mention_),
                       static_cast<QWidget*>(vide_)})
        w->hide();

    confirmationQuorel(this, PanneauSyntheseModele::titreConfirmation, confirmation_,
                       PanneauSyntheseModele::descriptionConfirmation, QStringLiteral("Remplacer"), true,
                       QStringLiteral("Annuler"), std::nullopt, [this] {
                           if (modele_)
                               modele_->confirmer();
                       });
    // Le dialogue fermé sans « Remplacer » : la demande retombe.
    connect(&confirmation_, &LiaisonBase::change, this, [this] {
        // Testing the model as well tells a dialog closed by the user from one closed by maj. When
        // maj writes false, the model has already dropped its question and there is nothing to
        // cancel.
        if (!confirmation_.valeur() && modele_ && modele_->confirmation())
            modele_->annulerConfirmation();
    });
    // A model without services, so that modele_ is not null before brancher: poserNote, maj and
    // brancher itself use it without a test.
    modele_ = new PanneauSyntheseModele(nullptr, nullptr, nullptr, nullptr, this);
}

// Connects the panel to its services, and can be called again with others. The model and the
// options sheet are rebuilt, while the note on display is carried over.
void PanneauSynthese::brancher(Branchement b) {
    // Copied before the delete below, because the note lives in the model. It is put into the new
    // model near the end, once the callbacks and connections are in place.
    const NoteDetail note = modele_->note();
    delete modele_;
    // The sheet was built on options_, which poserLesBoutons may delete further down, so it goes
    // first. The pointer is cleared because a new sheet is made only when b_.geste is set.
    delete volet_;
    volet_ = nullptr;
    b_ = std::move(b);
    modele_ = new PanneauSyntheseModele(b_.api, b_.bail, b_.geste, nullptr, this);
    // The closure reads b_.surNote when a note arrives rather than holding a copy, and does
    // nothing if the host gave no callback.
    modele_->surNote = [this](NoteDetail n) {
        if (b_.surNote)
            b_.surNote(std::move(n));
    };
    // Asks for the start-up data at each call, so models that arrive late are seen. Until that
    // data exists, the list is empty.
    modele_->modeles = [this] {
        const auto boot = b_.contexte.demarrage();
        return boot ? boot->models : QList<ChatModel>();
    };
    connect(modele_, &PanneauSyntheseModele::change, this, &PanneauSynthese::maj);
    connect(modele_, &PanneauSyntheseModele::texteServi, this, [this] { poserDansLEditeur(); });
    poserLesBoutons(b_.compact);
    if (b_.geste)
        volet_ = new OptionsDeSynthese(options_, optionsOuvertes_, *b_.geste, Qt::BottomEdge, b_.contexte);
    // An editor that is already installed is not installed twice, which would double its
    // connections and its container.
    if (b_.web && b_.web != web_)
        installerLEditeur(b_.web);
    if (b_.compact) {
        // La forme de la page : l'éditeur de bord à bord, les autres rangées aux marges de la page.
        const int m = MargeDePage::marge;
        layout()->setContentsMargins(0, 16, 0, 16);
        haut_->layout()->setContentsMargins(m, 0, m, 0);
        bas_->layout()->setContentsMargins(m, 0, m, 0);
    }
    modele_->poserNote(note);
    // A panel already on screen will get no new showEvent, so the new model has to be told here
    // that it is visible.
    if (isVisible())
        modele_->apparaitre();
    // Needed even when the editor has not changed, because the choice between the two height modes
    // comes from the new b_.
    majHauteurDeLEditeur();
    maj();
}

void PanneauSynthese::poserLesBoutons(bool compact) {
    // Plus petits dans la page qui défile : 30 points, 36 sinon.
    if (boutonsCompacts_ == compact)
        return;
    boutonsCompacts_ = compact;
    auto* rangee = static_cast<QHBoxLayout*>(barre_->layout());
    // The visibility of the old button is carried over to the new one. isHidden gives the button's
    // own flag, whereas isVisible would also be false whenever the panel itself is hidden.
    const bool regenererMontre = regenerer_ && !regenerer_->isHidden();
    delete regenerer_;
    delete options_;
    const double cote = compact ? 30 : 36;
    regenerer_ = new BoutonDiscret(QStringLiteral("Régénérer la synthèse"), Picto::rotation, cote, false, barre_);
    regenerer_->setObjectName(QStringLiteral("regenererLaSynthese"));
    regenerer_->setVisible(regenererMontre);
    options_ = new BoutonRond(Picto::reglages, BoutonRond::Allure::carte, cote, std::nullopt,
                              QStringLiteral("Options de la synthèse"), barre_);
    options_->setObjectName(QStringLiteral("optionsDeLaSynthese"));
    options_->setToolTip(QStringLiteral("Modèle et sources de la synthèse"));
    for (QWidget* b : {static_cast<QWidget*>(regenerer_), static_cast<QWidget*>(options_)})
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Inserting at 0 and 1 puts both buttons back ahead of the options line, which is already in
    // the row and takes the remaining width.
    rangee->insertWidget(0, regenerer_, 0, Qt::AlignVCenter);
    rangee->insertWidget(1, options_, 0, Qt::AlignVCenter);
    connect(regenerer_, &QAbstractButton::clicked, this, [this] {
        if (modele_)
            modele_->demander();
    });
    connect(options_, &QAbstractButton::clicked, this, [this] { optionsOuvertes_.definir(true); });
}

namespace {

// Le squelette posé sur l'éditeur tant que sa page se charge : deux paragraphes
// fantômes, au plus 768 points de large, centrés, 22 points de côté et 16 au-dessus,
// sur le fond, coupés à leur cadre.
class FantomeDeLaSynthese final : public QWidget {
public:
    explicit FantomeDeLaSynthese(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("chargementDeLaSynthese"));
        // The background must be opaque: the web view sits just underneath and would otherwise
        // show through while it loads.
        setAutoFillBackground(true);
        Theme::suivrePalette(this, [](QPalette& p, const QWidget* v) {
            p.setColor(QPalette::Window, Theme::couleur(&Palette::fond, v));
        });
        paragraphes_ = new FantomeParagraphes(2, this);
        // Lu comme un seul élément.
        setAccessibleName(PanneauSynthese::libelleDuChargement);
        // The children's names are emptied after the widget's own name is set, leaving a single
        // label for assistive tools. findChildren does not include the widget itself.
        for (QWidget* w : findChildren<QWidget*>())
            w->setAccessibleName(QString());
        new BalayageSquelette(this);
    }
    FantomeParagraphes* paragraphes() const { return paragraphes_; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // At 900 points wide the paragraphs take 768 and start at 66. At 400 they take 356 and
        // start at 22. Below 44 the outer max keeps the width at 0 instead of negative.
        const int largeur = std::max(0, std::min(PanneauSynthese::largeurDuFantome, width() - 2 * 22));
        paragraphes_->setGeometry((width() - largeur) / 2, 16, largeur, paragraphes_->heightForWidth(largeur));
    }

private:
    FantomeParagraphes* paragraphes_;
};

}  // namespace

// Adopts an editor, whether it comes from the host or from the reserve, and listens to its
// signals. Setting web_ also stops prendreLEditeur from borrowing another one.
void PanneauSynthese::installerLEditeur(EditeurNoteWeb* web) {
    web_ = web;
    vueWeb_ = web_->widget();
    // An editor may have no widget. editeur_ then stays null and maj keeps showing the rendered
    // text in vue_ instead.
    if (vueWeb_) {
        // La vue de la page et, par-dessus, le squelette de son chargement.
        editeur_ = new QWidget(this);
        editeur_->setObjectName(QStringLiteral("editeurDeLaSynthese"));
        auto* pile = new QStackedLayout(editeur_);
        // StackAll keeps both widgets visible at once, with the current one on top. Hiding the
        // skeleton is then enough to uncover the page.
        pile->setStackingMode(QStackedLayout::StackAll);
        pile->setContentsMargins(0, 0, 0, 0);
        vueWeb_->setParent(editeur_);
        vueWeb_->setAccessibleName(QStringLiteral("Synthèse"));
        pile->addWidget(vueWeb_);
        fantome_ = new FantomeDeLaSynthese(editeur_);
        pile->addWidget(fantome_);
        pile->setCurrentWidget(fantome_);
        // The editor takes the place just before vue_, between the upper and lower rows, so the
        // stretch at the end keeps its position.
        static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(vue_), editeur_);
        editeur_->hide();
    }
    // The page may have finished loading before this connection is made, and its signal would then
    // be missed. The present state is therefore read once here.
    if (auto* pont = qobject_cast<CoordinateurEditeurWeb*>(web_))
        pagePrete_ = pont->prete();
    connect(web_, &EditeurNoteWeb::pretChange, this, [this](bool pret) {
        pagePrete_ = pret;
        majSquelette();
    });
    connect(web_, &EditeurNoteWeb::echecChange, this, [this](bool echec) {
        pageEnEchec_ = echec;
        majSquelette();
    });
    connect(web_, &EditeurNoteWeb::texteChange, this, [this](const QString& t) {
        if (modele_)
            modele_->modifier(t);
    });
    // La page dit la hauteur de son contenu : dans la page qui défile, l'éditeur prend juste cette hauteur.
    connect(web_, &EditeurNoteWeb::hauteurChange, this, [this](double h) {
        hauteurWeb_ = h;
        majHauteurDeLEditeur();
    });
    majHauteurDeLEditeur();
    majSquelette();
}

// A failed load removes the skeleton too, as otherwise it would cover the editor for good.
void PanneauSynthese::majSquelette() {
    if (fantome_)
        fantome_->setVisible(!pagePrete_ && !pageEnEchec_);
}

// Sets the editor's height for the current mode. Both branches set the limits, the size policy and
// the two stretch factors, so switching modes leaves nothing behind from the other one.
void PanneauSynthese::majHauteurDeLEditeur() {
    if (!editeur_)
        return;
    auto* l = static_cast<QVBoxLayout*>(layout());
    if (b_.defileParLaPage) {
        // 160 points tant que la page n'a pas dit de hauteur positive.
        const int hauteur = hauteurWeb_ > 0 ? int(std::ceil(hauteurWeb_)) : hauteurAvantMesure;
        if (editeur_->minimumHeight() != hauteur || editeur_->maximumHeight() != hauteur)
            editeur_->setFixedHeight(hauteur);
        editeur_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        l->setStretchFactor(editeur_, 0);
        // With an editor of fixed height, the final stretch takes the spare space and keeps the
        // rows packed at the top.
        l->setStretch(l->count() - 1, 1);
    } else {
        // La forme pleine : l'éditeur remplit la hauteur qui reste.
        editeur_->setMinimumHeight(0);
        editeur_->setMaximumHeight(QWIDGETSIZE_MAX);
        editeur_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        l->setStretchFactor(editeur_, 1);
        l->setStretch(l->count() - 1, 0);
    }
}

void PanneauSynthese::prendreLEditeur() {
    // Une page de la réserve, prise la première fois qu'un texte servi se montre.
    if (web_ || !b_.depuisLaReserve || !isVisible())
        return;
    // Without a reserve the panel simply goes on with the rendered text. web_ stays null, so a
    // later maj tries again.
    Reserve* reserve = Reserve::partagee();
    if (!reserve)
        return;
    vuePrise_ = reserve->prendre(CoordinateurEditeurWeb::adresseDeLaPage(b_.base));
    pontPris_ = new CoordinateurEditeurWeb(vuePrise_, this);
    installerLEditeur(pontPris_);
}

PanneauSynthese::~PanneauSynthese() {
    // La vue prise à la réserve quitte le panneau avant qu'il ne la détruise, puis y retourne.
    if (!vuePrise_)
        return;
    // Qt deletes the children of a destroyed widget. Taking the view's widget out first keeps it
    // alive for its next user.
    if (QWidget* w = vuePrise_->widget())
        w->setParent(nullptr);
    // The bridge was built on this view, so it must go before the view changes hands. Left to Qt's
    // child cleanup, it would outlive the return.
    delete pontPris_;
    if (Reserve* reserve = Reserve::partagee())
        reserve->rendre(vuePrise_);
    else
        delete vuePrise_;
}

void PanneauSynthese::poserDemarrage(std::function<std::optional<Boot>()> boot) {
    // The model needs no rebuilding, since its modeles callback reads b_.contexte at each call.
    // The sheet received the context when it was built and is made again.
    b_.contexte.boot = std::move(boot);
    // Le volet des options lit les modèles de ce démarrage.
    if (b_.geste) {
        delete volet_;
        volet_ = new OptionsDeSynthese(options_, optionsOuvertes_, *b_.geste, Qt::BottomEdge, b_.contexte);
    }
    maj();
}

EntreesEditeurNoteWeb PanneauSynthese::entreesWeb() const {
    EntreesEditeurNoteWeb e;
    e.texte = modele_->texte();
    e.base = b_.base;
    e.theme = b_.theme;
    e.lectureSeule = !modele_->estRetouchable();
    e.modeDuRole = ModeDeNote::ecriture;
    e.alimente = modele_->alimente();
    e.noteOuverte = modele_->note().id;
    // La hauteur du contenu n'est demandée à la page que lorsque la page de la note défile.
    if (b_.defileParLaPage)
        e.hauteurMin = 0.0;
    return e;
}

// Sends nothing until the model has been fed, so the editor is not filled with a text that is not
// there yet.
void PanneauSynthese::poserDansLEditeur() {
    if (web_ && modele_->alimente())
        web_->poser(entreesWeb());
}

void PanneauSynthese::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (modele_)
        modele_->apparaitre();
}

bool PanneauSynthese::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == ligneOptions_ && evenement->type() == QEvent::Resize)
        eliderLaLigne();
    return QWidget::eventFilter(objet, evenement);
}

// Always cuts from ligneComplete_, not from the displayed text, so the line grows back when the
// panel widens. The tooltip appears only when something was cut, and the accessible name keeps the
// full line.
void PanneauSynthese::eliderLaLigne() {
    const QString t = ligneOptions_->fontMetrics().elidedText(ligneComplete_, Qt::ElideRight, ligneOptions_->width());
    if (ligneOptions_->text() != t)
        ligneOptions_->setText(t);
    ligneOptions_->setToolTip(t == ligneComplete_ ? QString() : ligneComplete_);
    ligneOptions_->setAccessibleName(ligneComplete_);
}

void PanneauSynthese::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (modele_)
        modele_->disparaitre();
}

// Brings the whole panel in line with the model. It can run as often as needed, because most
// writes are skipped when nothing has changed.
void PanneauSynthese::maj() {
    const PanneauSyntheseModele& m = *modele_;
    // Compares the widget's own hidden flag, so the result holds even while the panel is not on
    // screen. A null widget is accepted, as editeur_ may not exist.
    const auto montrer = [](QWidget* w, bool montre) {
        if (w && w->isHidden() == montre)
            w->setVisible(montre);
    };
    const auto ecrire = [](QLabel* l, const QString& t) {
        if (l->text() != t)
            l->setText(t);
    };
    // Without b_.geste the panel is only a reader: the toolbar, the blocked message, the
    // provenance and the empty text stay hidden.
    const bool branche = b_.geste != nullptr;
    montrer(barre_, branche && m.avecBarre());
    montrer(regenerer_, m.avecRegenerer());
    regenerer_->setEnabled(m.regenererActif());
    regenerer_->definirEnCours(b_.geste && b_.geste->enVol());
    options_->setEnabled(m.optionsActives());
    if (ligneComplete_ != m.ligneDesOptions()) {
        ligneComplete_ = m.ligneDesOptions();
        eliderLaLigne();
    }
    ecrire(bloquee_, m.bloquee().value_or(QString()));
    montrer(bloquee_, branche && m.bloquee().has_value());
    ecrire(erreur_, m.erreur().value_or(QString()));
    montrer(erreur_, m.erreur().has_value());
    const bool texteServi = m.avecEditeur();
    // Must come before the visibility of vue_ and editeur_ is decided, because borrowing an editor
    // creates editeur_.
    if (texteServi && !web_)
        prendreLEditeur();
    // Sans services, le texte rendu et la marque de la rédaction, comme avant.
    montrer(attente_, !branche && m.enCours());
    // Once fed, the model's text wins, even if empty. Before that the note's own summary is used,
    // or an empty string if it has none.
    const QString affiche = m.alimente() ? m.texte() : (m.note().synthese ? m.note().synthese->texte.value_or(QString()) : QString());
    // Keeps the Markdown from being laid out again for an unchanged text.
    if (affiche != texte_) {
        texte_ = affiche;
        vue_->definirTexte(affiche);
    }
    montrer(vue_, texteServi && !editeur_);
    montrer(editeur_, texteServi);
    ecrire(mention_, m.mention());
    montrer(mention_, branche && texteServi);
    montrer(vide_, branche && m.avecVide());
    if (web_ && texteServi)
        poserDansLEditeur();
    if (confirmation_.valeur() != m.confirmation())
        confirmation_.definir(m.confirmation());
    // Comes last because the reservation row depends on texte_, updated above.
    majReservation();
}

void PanneauSynthese::poserReservation(std::optional<Reservation> reservation) {
    // An unchanged reservation returns early, so repeated signals do not rebuild the row.
    if (reservation == reservation_)
        return;
    reservation_ = std::move(reservation);
    // The model learns only where the reservation is held, or that there is none. The person
    // serves for the display alone.
    if (modele_)
        modele_->poserReservation(reservation_ ? std::optional(reservation_->ailleurs) : std::nullopt);
    auto* rangee = static_cast<QHBoxLayout*>(rangeeReservation_->layout());
    // takeAt hands over the layout item but does not delete the widget it holds, so both are
    // deleted here.
    while (QLayoutItem* i = rangee->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    if (reservation_) {
        if (reservation_->par) {
            // An empty name falls back to ailleurs, so the badge still has something to show.
            const QString nom = reservation_->par->nom.isEmpty() ? reservation_->ailleurs : reservation_->par->nom;
            rangee->addWidget(new PastilleDeCollaborateur(reservation_->par, nom, 20, 9, 0, rangeeReservation_), 0,
                              Qt::AlignVCenter);
        }
        auto* texte = new Texte(texteDeReservation(*reservation_), Typographie::texte(12, QFont::Normal),
                                &Palette::encreTertiaire, rangeeReservation_);
        texte->setWordWrap(true);
        // Deux lignes au plus.
        texte->setMaximumHeight(int(std::ceil(2 * QFontMetricsF(texte->font()).height())));
        rangee->addWidget(texte, 1, Qt::AlignVCenter);
    }
    majReservation();
}

void PanneauSynthese::suivreLaReservation(BailNote* bail, TransportCollab* transport) {
    // Only this kind of transport publishes reservations. With another one, or with no bail, the
    // panel follows nothing.
    auto* servi = qobject_cast<TransportCollabServi*>(transport);
    if (!bail || !servi)
        return;
    // The closure is connected to signals from both objects and can run after one of them has been
    // destroyed. The guarded pointers then turn to null and the reservation is cleared.
    QPointer<BailNote> b(bail);
    QPointer<TransportCollabServi> t(servi);
    const auto suivre = [this, b, t] {
        poserReservation(b && t ? reservationDe(b->collaboratif(), t->reservations(), t->personnes()) : std::nullopt);
    };
    connect(servi, &TransportCollabServi::reservationsChange, this, suivre);
    connect(servi, &TransportCollabServi::personnesChange, this, suivre);
    connect(bail, &BailNote::etatChange, this, suivre);
    // Reads the current state once, since a reservation may already be held when the connections
    // are made.
    suivre();
}

void PanneauSynthese::majReservation() {
    // La marque ne se montre qu'au-dessus d'un texte servi.
    rangeeReservation_->setVisible(reservation_ && !texte_.isEmpty());
}

// Calls maj itself, because the model built in the constructor has no change signal connected to
// it.
void PanneauSynthese::poserNote(const NoteDetail& note) {
    modele_->poserNote(note);
    maj();
}

// ---- BoutonPartager ----

BoutonPartager::BoutonPartager(std::function<void()> action, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("boutonPartager"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* b = new BoutonPicto(Picto::partager, 15, libelle, this);
    // Overrides the icon button's own hint, which would be 25 points for this 15 point icon.
    b->setFixedSize(28, 28);
    bouton_ = b;
    l->addWidget(b);
    connect(b, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// ---- BoutonCommentaires ----

namespace {
constexpr double hauteurDeCapsule = 28;
// Le point des non-lus dépasse d'un point en haut et à droite de la capsule.
constexpr double debord = 1;

// Used both to measure the count and to paint it. The two must share one font, or the number would
// not fit the width reserved for it.
QFont policeDuCompteDeFils() {
    return Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal, Typographie::Dessin::defaut, 1.4));
}
}  // namespace

// Builds the spoken label and tooltip, leaving out counts of zero. With no title, 3 open and 1
// unread it gives "Commentaires, 3 ouverts, 1 non lu".
QString BoutonCommentaires::libelleDe(const QString& titre, qint64 ouverts, qint64 nonLus) {
    QString l = titre.isEmpty() ? QStringLiteral("Commentaires") : titre;
    const auto pluriel = [](qint64 n) { return n >= 2 ? QStringLiteral("s") : QString(); };
    if (ouverts > 0)
        l += QStringLiteral(", %1 ouvert").arg(ouverts) + pluriel(ouverts);
    if (nonLus > 0)
        l += QStringLiteral(", %1 non lu").arg(nonLus) + pluriel(nonLus);
    return l;
}

BoutonCommentaires::BoutonCommentaires(CommentairesDeNoteModele* commentaires, std::function<void()> action,
                                       QWidget* parent)
    : BoutonBase(parent), commentaires_(commentaires) {
    setObjectName(QStringLiteral("boutonCommentaires"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (commentaires)
        connect(commentaires, &CommentairesDeNoteModele::change, this, &BoutonCommentaires::suivre);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    suivre();
}

// Refreshes the label, size and drawing from the comments model. A null model counts as no
// comments and gives the default title.
void BoutonCommentaires::suivre() {
    const CommentairesDeNoteModele* m = commentaires_;
    const QString titre = m && m->vue() ? m->vue()->phrases.titre : QString();
    const QString l = libelleDe(titre, m ? m->ouverts() : 0, m ? m->nonLus() : 0);
    if (l != libelle_) {
        libelle_ = l;
        setAccessibleName(l);
        setToolTip(l);
    }
    // The width depends on the number of digits, so the fixed size is renewed when the hint
    // changes and the parent layout is told.
    if (size() != sizeHint()) {
        setFixedSize(sizeHint());
        updateGeometry();
    }
    update();
}

QString BoutonCommentaires::compteMontre() const {
    const qint64 n = commentaires_ ? commentaires_->ouverts() : 0;
    return n >= 1 ? QString::number(n) : QString();
}

bool BoutonCommentaires::pointDesNonLus() const {
    return commentaires_ && commentaires_->nonLus() >= 1;
}

// Adds padding, icon and padding, then the gap and the count if there is one. Without a count this
// gives 35 by 29. A count 7.2 points wide is rounded to 8 and gives 48 by 29.
QSize BoutonCommentaires::sizeHint() const {
    double l = 10 + 14 + 10;
    if (const QString n = compteMontre(); !n.isEmpty())
        l += 5 + std::ceil(QFontMetricsF(policeDuCompteDeFils()).horizontalAdvance(n));
    return {int(std::ceil(l + debord)), int(hauteurDeCapsule + debord)};
}

// Leaves a 1 point strip free at the top and on the right, inside the widget, so the unread dot
// can stick out without being clipped.
QRectF BoutonCommentaires::capsule() const {
    return {0, debord, width() - debord, hauteurDeCapsule};
}

void BoutonCommentaires::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF c = capsule();
    const double r = c.height() / 2;
    if (survole()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::champ, this));
        p.drawRoundedRect(c, r, r);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawRoundedRect(c.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
    const QColor encre = Theme::couleur(Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52), this);
    PictoVue::dessiner(p, Picto::discussion, QPointF(c.left() + 10, c.center().y() - 7), 14, encre);
    if (const QString n = compteMontre(); !n.isEmpty()) {
        p.setFont(policeDuCompteDeFils());
        p.setPen(encre);
        // Starts after the left padding, the icon and the gap, the same figures as in sizeHint.
        // Changing one place means changing the other.
        p.drawText(QRectF(c.left() + 10 + 14 + 5, c.top(), c.width(), c.height()), Qt::AlignLeft | Qt::AlignVCenter, n);
    }
    if (pointDesNonLus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::lien, this));
        // The dot ends exactly on the widget's top and right edges: in a 35 point wide button it
        // covers 27 to 35 across and 0 to 8 down.
        p.drawEllipse(QRectF(c.right() - 8 + debord, c.top() - debord, 8, 8));
    }
    dessinerFocus(p, c, r);
}
