/*
 * Builds the message composer and keeps it in step with what it reads. Changes of text,
 * attachments, session, thread, menu or dictation phase end in revoir(), which recomputes the
 * state from the sources instead of patching it. A mention takes its own path: the field reports
 * it, definirMention() stores it, the citation bar offers sheets, and the choice comes back
 * through citer(), which puts a pill in the field. Session and thread may be null or vanish, so
 * they are tested before use. Callbacks given to sheets and to dictation hold a weak pointer to
 * the composer.
 */
#include "UI/Composeur/ComposeurDeDiscussion.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"
#include "Core/Composeur/DicteeDuComposeur.h"
#include "Core/Composeur/PiecesDuComposeur.h"
#include "Core/Modeles/Recettes/VueRecettes.h"
#include "Core/Composeur/ReglesDuComposeur.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "Core/Session/Session.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/ImagesDuMessage.h"
#include "UI/Composants/Texte.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Composeur/BarreDeCitation.h"
#include "UI/Composeur/BoutonDictee.h"
#include "UI/FeuillesDuChat/FeuilleCitation.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/PremierQuiTient.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// La carte du champ et de la rangée d'outils : fond `carte`, coins de 24,
// filet `bordure` à l'intérieur.
class CarteDuComposeur final : public QWidget {
public:
    explicit CarteDuComposeur(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("carte")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Theme::couleur(&Palette::carte, this));
        // A 1 px stroke is centred on its path, so the half-pixel inset keeps it inside the
        // widget: at a width of 100, the path runs from 0.5 to 99.5 and the ink covers 0 to 100.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    }
};

// Montre ou cache en fondu de 0,15 s ; d'un coup sous mouvement réduit ou
// hors d'une fenêtre montrée.
void fondre(QWidget* vue, bool montrer) {
    // An effect still in place means that a fade is running. The widget is then shown whichever
    // way the fade goes, so its visibility alone cannot tell whether the request is already met.
    auto* ancien = qobject_cast<QGraphicsOpacityEffect*>(vue->graphicsEffect());
    // isHidden() reads the widget's own flag, whereas isVisible() would also be false just because
    // a parent is not shown yet.
    const bool visible = !vue->isHidden();
    if (!ancien && montrer == visible)
        return;
    // Removing the effect destroys it along with the animation it owns, so a fade under way cannot
    // finish later and undo this state.
    if (Theme::mouvementReduit() || !vue->window()->isVisible()) {
        vue->setGraphicsEffect(nullptr);
        vue->setVisible(montrer);
        return;
    }
    // Starting from the current opacity avoids a jump when the direction changes: a fade-out
    // caught at 0.4 turns into a fade from 0.4 to 1. It must be read before setGraphicsEffect(),
    // which deletes the old effect.
    const double depart = ancien ? ancien->opacity() : (visible ? 1.0 : 0.0);
    auto* effet = new QGraphicsOpacityEffect;
    effet->setOpacity(depart);
    vue->setGraphicsEffect(effet);
    // Needed in both directions: a widget that fades out has to stay shown until the end, and is
    // hidden only then.
    vue->show();
    // The animation is a child of the effect, so replacing the effect also stops its animation.
    auto* a = new QPropertyAnimation(effet, "opacity", effet);
    a->setDuration(150);
    a->setEasingCurve(QEasingCurve::OutCubic);
    a->setStartValue(depart);
    a->setEndValue(montrer ? 1.0 : 0.0);
    const QPointer<QGraphicsEffect> garde(effet);
    // The end is queued because removing the effect deletes the animation, which is still emitting
    // finished() at this point.
    QObject::connect(a, &QPropertyAnimation::finished, vue, [vue, garde, montrer] {
        QMetaObject::invokeMethod(
            vue,
            [vue, garde, montrer] {
                // Another fade may have replaced the effect while this call waited in the queue.
                // Without this test, the end of an old fade-out could hide a widget that has just
                // been asked to show.
                if (!garde || vue->graphicsEffect() != garde)
                    return;
                vue->setGraphicsEffect(nullptr);
                vue->setVisible(montrer);
            },
            Qt::QueuedConnection);
    });
    a->start();
}

// One value shared by every composer of the process, created at first use and empty until
// definirChoixDeRecette() fills it.
ComposeurDeDiscussion::ChoixDeRecetteDuComposeur& choixDeRecette() {
    static ComposeurDeDiscussion::ChoixDeRecetteDuComposeur choix;
    return choix;
}

// Une fenêtre de l'application comme le bureau la montre : ni bulle ni menu.
bool fenetreDeLApplication(const QWidget* w) {
    // The type is compared whole, not by bit: Qt::Popup, Qt::Tool and Qt::ToolTip all contain the
    // Qt::Window bit, and a mask test would count them as windows.
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

}  // namespace

// Composers that already exist take this choice into account at their next mention update, when
// revoirCitation() reads it again.
void ComposeurDeDiscussion::definirChoixDeRecette(ChoixDeRecetteDuComposeur choix) {
    choixDeRecette() = std::move(choix);
}

// The attachments are held by reference, so they must outlive the composer. Field, bars and
// dictation must all exist before the first refairePieces() or revoir(), since both end up reading
// them.
ComposeurDeDiscussion::ComposeurDeDiscussion(PiecesDuComposeur& pieces, QWidget* parent)
    : QWidget(parent), pieces_(pieces) {
    setObjectName(QStringLiteral("ComposeurDeDiscussion"));
    // Sa hauteur est celle de son contenu : la place en trop reste au fil.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 10, 16, 10);
    l->setSpacing(8);

    // Les pièces : une rangée qui défile de côté, sans barre.
    auto* defile = new QScrollArea(this);
    defile->setObjectName(QStringLiteral("pieces"));
    defile->setFrameShape(QFrame::NoFrame);
    defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setWidgetResizable(true);
    defile->viewport()->setAutoFillBackground(false);
    rangee_ = defile;
    auto* interieur = new QWidget(defile);
    interieur->setAutoFillBackground(false);
    lignePieces_ = new QHBoxLayout(interieur);
    lignePieces_->setContentsMargins(4, 0, 4, 0);
    lignePieces_->setSpacing(8);
    defile->setWidget(interieur);
    // Repeated on purpose: QScrollArea::setWidget() turns automatic background filling back on for
    // the widget it receives.
    interieur->setAutoFillBackground(false);
    l->addWidget(rangee_);

    // L'avertissement d'IA, centré, avec de quoi le masquer pour toute la session.
    avertissement_ = new QWidget(this);
    avertissement_->setObjectName(QStringLiteral("mentionIA"));
    auto* rangeeIA = new QHBoxLayout(avertissement_);
    rangeeIA->setContentsMargins(4, 0, 4, 0);
    rangeeIA->setSpacing(4);
    auto* texteIA = new Texte(
        QStringLiteral("Vous échangez avec une IA. Elle peut se tromper : vérifiez les informations importantes."),
        Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, avertissement_);
    texteIA->setWordWrap(true);
    texteIA->setAlignment(Qt::AlignCenter);
    texteIA->definirInterligne(2);
    auto* masquer = new BoutonRond(Picto::croix, BoutonRond::Allure::nu, 22, Theme::Nuance(&Palette::encreTertiaire),
                                   QStringLiteral("Masquer cet avertissement"), avertissement_);
    masquer->setObjectName(QStringLiteral("masquerMentionIA"));
    // The click only informs the session. The notice goes away when mentionIAChangee comes back
    // through revoirAvertissement(), so session and display cannot disagree.
    connect(masquer, &QAbstractButton::clicked, this, [this] {
        if (session_)
            session_->masquerMentionIA();
    });
    rangeeIA->addWidget(texteIA, 1, Qt::AlignVCenter);
    rangeeIA->addWidget(masquer, 0, Qt::AlignVCenter);
    avertissement_->hide();
    l->addWidget(avertissement_);

    // La carte : le champ, puis la rangée d'outils qui garde le premier candidat qui tient.
    carte_ = new CarteDuComposeur(this);
    auto* pile = new QVBoxLayout(carte_);
    pile->setContentsMargins(12, 0, 12, 10);
    pile->setSpacing(0);
    champ_ = new ChampCitations(carte_);
    const QString invite = QStringLiteral("Écrire un message · « @ » pour citer ou lancer une recette");
    champ_->definirInvite(invite);
    // Un lecteur d'écran nomme le champ par son invite.
    champ_->setAccessibleName(invite);
    pile->addWidget(champ_);
    citation_ = new BarreDeCitation(carte_);
    citation_->hide();
    pile->addWidget(citation_);
    connect(citation_, &BarreDeCitation::citer, this, &ComposeurDeDiscussion::ouvrirLaCitation);
    connect(citation_, &BarreDeCitation::lancerRecette, this, &ComposeurDeDiscussion::ouvrirLesRecettes);
    // Closing drops the mention held here and leaves the field's text as it is.
    connect(citation_, &BarreDeCitation::fermer, this, [this] { definirMention(std::nullopt); });
    // An empty query is still a mention: a lone « @ » gives an optional holding an empty string,
    // which shows the bar, while `presente` false gives nullopt, which hides it.
    connect(champ_, &ChampCitations::mentionChangee, this,
            [this](bool presente, const QString& requete) {
                definirMention(presente ? std::optional(requete) : std::nullopt);
            });
    barre_ = new BarreDOutils;
    // The order is the preference. At accessible text sizes the first two candidates are the same,
    // both poser(true, false). The third tests dictee_ for null because the dictation is created
    // further down in this constructor.
    outils_ = new PremierQuiTient(
        barre_,
        {
            {{},
             [this] { return barre_->largeurPour(true, !Typographie::tailleAccessible()); },
             [this] { barre_->poser(true, !Typographie::tailleAccessible()); }},
            {{}, [this] { return barre_->largeurPour(true, false); }, [this] { barre_->poser(true, false); }},
            // Pendant l'écoute, la capsule de la dictée peut prendre la place de la pastille.
            {[this] { return dictee_ && dictee_->phase() == DicteeDuComposeur::Phase::ecoute; },
             [this] { return barre_->largeurPour(false, false); }, [this] { barre_->poser(false, false); }},
        },
        carte_);
    pile->addWidget(outils_);
    l->addWidget(carte_);

    // The permission is computed again at the click, so sending does not rest on the state last
    // given to the bar.
    connect(barre_, &BarreDOutils::envoyer, this, [this] {
        if (peutEnvoyer() && action_)
            action_();
    });
    connect(barre_, &BarreDOutils::arreter, this, [this] {
        if (fil_)
            fil_->arreter();
    });
    connect(barre_, &BarreDOutils::basculerMenu, this, [this] {
        // Ouvert, le menu prend le focus au champ (le menu le pose sur sa première rangée).
        const bool ouvrir = !menuPlus_.valeur();
        if (ouvrir)
            champ_->clearFocus();
        menuPlus_.definir(ouvrir);
    });
    barre_->pilule()->setEnabled(false);
    connect(barre_, &BarreDOutils::ouvrirModele, this, [this] {
        if (ouvrir_)
            ouvrir_(FeuilleDuComposeur::modele);
    });
    // An open menu counts in peutEnvoyer(), so opening or closing it must refresh the bar.
    connect(&menuPlus_, &LiaisonBase::change, this, &ComposeurDeDiscussion::revoir);
    connect(champ_, &QTextEdit::textChanged, this, &ComposeurDeDiscussion::revoir);
    // Entrée est prise dans tous les cas ; elle n'envoie que si l'envoi est permis.
    champ_->definirEnvoyer([this] {
        if (peutEnvoyer() && action_)
            action_();
        return true;
    });
    connect(&pieces_, &PiecesDuComposeur::piecesChangees, this, &ComposeurDeDiscussion::refairePieces);

    // La dictée : le bouton ne se pose que quand le service de dictée le permet.
    dictee_ = new DicteeDuComposeur(this);
    // The phase decides both whether sending is allowed and whether the third tool bar candidate
    // may be used.
    connect(dictee_, &DicteeDuComposeur::phaseChangee, this, &ComposeurDeDiscussion::revoir);
    connect(&Enregistreur::partage(), &Enregistreur::noteIdChange, this, [this] {
        if (boutonDictee_)
            boutonDictee_->definirReunion(Enregistreur::partage().noteId().has_value());
    });
    // The filter is set on the whole application because going to the background depends on all
    // windows, not only on the one that holds the composer.
    qApp->installEventFilter(this);
    refairePieces();
    revoir();
}

ComposeurDeDiscussion::~ComposeurDeDiscussion() {
    // Removed while the object is still whole: eventFilter() reads dictee_, and destroying the
    // children can send further events.
    qApp->removeEventFilter(this);
}

QAbstractButton* ComposeurDeDiscussion::boutonEnvoyer() const { return barre_->boutonEnvoyer(); }

void ComposeurDeDiscussion::definirEnvoyer(std::function<bool()> envoyer) { action_ = std::move(envoyer); }

// Either argument may be null. The old links are cut first, even when the same object is passed
// again; otherwise a second call with the same thread would run revoir() twice per signal.
void ComposeurDeDiscussion::brancher(Session* session, FilDeDiscussion* fil) {
    if (session_)
        disconnect(session_, nullptr, this, nullptr);
    if (fil_)
        disconnect(fil_, nullptr, this, nullptr);
    session_ = session;
    fil_ = fil;
    if (session_) {
        // The boot data says whether cloud dictation is allowed, so its arrival can make the
        // dictation button appear or disappear.
        connect(session_, &Session::bootChange, this, &ComposeurDeDiscussion::revoir);
        connect(session_, &Session::mentionIAChangee, this, &ComposeurDeDiscussion::revoirAvertissement);
    }
    if (fil_) {
        // Une autre conversation montrée : la dictée s'annule.
        connect(fil_, &FilDeDiscussion::conversationIdChange, this, [this] { dictee_->annuler(); });
        // The braced list needs these signals to share one exact type; a signal with another
        // signature needs its own connect().
        for (auto signal : {&FilDeDiscussion::detailChange, &FilDeDiscussion::provisoireChange,
                            &FilDeDiscussion::envoiChange, &FilDeDiscussion::reglagesChange})
            connect(fil_, signal, this, &ComposeurDeDiscussion::revoir);
    }
    // Text dictated under the previous session or thread must not land in the new one.
    dictee_->annuler();
    revoirAvertissement();
    revoir();
}

void ComposeurDeDiscussion::definirMentionIA(bool voulue) {
    mentionIA_ = voulue;
    revoirAvertissement();
}

void ComposeurDeDiscussion::definirOuvrir(std::function<void(FeuilleDuComposeur)> ouvrir) {
    ouvrir_ = std::move(ouvrir);
    // Sans hôte qui ouvre la feuille du modèle, la pastille ne fait que le nommer.
    barre_->pilule()->setEnabled(bool(ouvrir_));
}

void ComposeurDeDiscussion::definirRouetPendantLEnvoi(bool rouet) {
    rouet_ = rouet;
    revoir();
}

void ComposeurDeDiscussion::definirHauteurMaxCarte(std::optional<double> hauteur) {
    hauteurMaxCarte_ = hauteur;
    revoir();
}

bool ComposeurDeDiscussion::aEnvoyer() const {
    return ReglesDuComposeur::aEnvoyer(champ_->texte(), pieces_.pieces().size());
}

bool ComposeurDeDiscussion::peutEnvoyer() const {
    // These values go by position: something to send, sending in progress, menu open, dictation at
    // rest. Swapping two booleans would still compile. With no thread, the second is simply false.
    return ReglesDuComposeur::peutEnvoyer({aEnvoyer(), fil_ && fil_->envoi(), menuPlus_.valeur(),
                                           dictee_->phase() == DicteeDuComposeur::Phase::repos});
}

EtatDeLaBarre ComposeurDeDiscussion::etatDeLaBarre() const {
    EtatDeLaBarre e;
    e.menuOuvert = menuPlus_.valeur();
    e.enCours = fil_ && fil_->enCours();
    e.envoi = fil_ && fil_->envoi();
    e.aEnvoyer = aEnvoyer();
    e.peutEnvoyer = peutEnvoyer();
    e.rouet = rouet_;
    if (session_) {
        // The thread's own model goes first; with no thread, the session is asked with nullopt.
        e.nomDuModele = session_->nomModele(fil_ ? fil_->modele() : std::nullopt);
        const QList<NiveauVue> niveaux = session_->niveaux();
        // With no levels known, the label keeps its default value. Otherwise the level is the
        // thread's, or the session's default when there is no thread.
        if (!niveaux.isEmpty())
            e.libelleDuNiveau = Niveaux::libelle(niveaux, fil_ ? fil_->niveau() : session_->niveauParDefaut());
    } else {
        e.nomDuModele = QStringLiteral("—");
    }
    return e;
}

// The order matters: the dictation button changes what the bar holds, the bar's state comes before
// the choice of a layout that fits, and the field's ceiling uses the height of the layout chosen.
void ComposeurDeDiscussion::revoir() {
    revoirDictee();
    barre_->definirEtat(etatDeLaBarre());
    outils_->revoir();
    champ_->definirPlafond(ReglesDuComposeur::plafondDuChamp(hauteurMaxCarte_, outils_->sizeHint().height()));
}

void ComposeurDeDiscussion::revoirAvertissement() {
    // Three agreements are needed: the host wants the notice, a session is attached, and that
    // session has not masked it.
    const bool montre = mentionIA_ && session_ && session_->mentionIA();
    if (montre == avertissementMontre_ && avertissement_->isHidden() != montre)
        return;
    // This holds the target, not what is on screen. A repeated true during a fade-in returns
    // above, since the widget is no longer hidden. A repeated false during a fade-out passes,
    // since it is not hidden yet, and fondre() goes on from the current opacity.
    avertissementMontre_ = montre;
    fondre(avertissement_, montre);
}

// The field, the bar's close button and citer() all come through here. Only nullopt after nullopt
// stops early; the query "ab" received twice refreshes the bar twice.
void ComposeurDeDiscussion::definirMention(std::optional<QString> mention) {
    // La même mention sur un autre texte : la recette offerte peut changer.
    if (mention == mentionEnCours_ && !mention)
        return;
    mentionEnCours_ = std::move(mention);
    revoirCitation();
}

void ComposeurDeDiscussion::revoirCitation() {
    // The bar's content changes only while there is a mention, so it keeps its last content during
    // the fade-out instead of emptying before the eyes.
    if (mentionEnCours_) {
        // A recipe is offered only if a chooser is set, a session is attached and the text does
        // not already carry a recipe.
        const bool recette = choixDeRecette() && session_ && !RecetteAttente::duTexte(champ_->texte()).recette;
        citation_->definir(*mentionEnCours_, recette);
    }
    fondre(citation_, mentionEnCours_.has_value());
}

void ComposeurDeDiscussion::ouvrirLaCitation() {
    if (!session_)
        return;
    QStringList bases;
    if (fil_)
        bases = QStringList(fil_->reglages().basesCochees.begin(), fil_->reglages().basesCochees.end());
    // The sheet calls back later, when the composer may be gone; the weak pointer then turns the
    // choice into a no-op.
    const QPointer<ComposeurDeDiscussion> moi(this);
    // The text typed after « @ » starts the search; opened without a mention, the sheet receives
    // an empty string.
    auto* feuille = new FeuilleCitation(*session_, mentionEnCours_.value_or(QString()), bases,
                                        [moi](const Citation& c) {
                                            if (moi)
                                                moi->citer(c);
                                        });
    feuille->setObjectName(QStringLiteral("feuilleCitation"));
    presentationDeFeuille(this, feuille, TailleDeFeuille::etroite, Detentes{Detente::grande()}, false);
}

void ComposeurDeDiscussion::ouvrirLesRecettes() {
    // Calling an empty std::function throws, so the chooser is tested here as well as when the bar
    // offers it.
    if (!session_ || !choixDeRecette())
        return;
    const QPointer<ComposeurDeDiscussion> moi(this);
    choixDeRecette()(this, *session_, noteDeLaDiscussion_, mentionEnCours_.value_or(QString()),
                     [moi](const RecetteVue& r) {
                         if (moi)
                             moi->choisirRecette(r);
                     });
}

void ComposeurDeDiscussion::citer(const Citation& c) {
    // The titles are copied, completed and handed back, because definirTitres() receives the whole
    // table and the earlier pills still need theirs.
    QHash<QString, QString> titres = champ_->titres();
    // The key must keep the form the field looks up: slug "guide" and reference "12" give
    // "guide:12". It is set before insere() so that the new pill has its title from the start.
    titres.insert(c.slug + u':' + c.ref, c.title);
    champ_->definirTitres(std::move(titres));
    champ_->setFocus(Qt::OtherFocusReason);
    champ_->insere(c.slug, c.ref);
    // The mention ends whether or not insere() accepted the citation; the field itself reports a
    // refusal.
    definirMention(std::nullopt);
}

void ComposeurDeDiscussion::choisirRecette(const RecetteVue& r) {
    // The host learns of the recipe before the pill changes the text, so a reader of that new text
    // can already match it.
    if (connaitreRecette_)
        connaitreRecette_(RecetteEnAttente{r.id, r.libelle, r.ecrit});
    // A recipe travels as an ordinary citation under the slug "_recette": the identifier "7" gets
    // its title under the key "_recette:7".
    citer(Citation{QStringLiteral("_recette"), r.id, RecetteAttente::titreDePastille(r.libelle), std::nullopt});
}

void ComposeurDeDiscussion::revoirDictee() {
    ServiceDeDictee* service = ServiceDeDictee::courant();
    // A missing session, missing boot data or an absent setting all count as no cloud dictation.
    const bool nuage = session_ && session_->boot() && session_->boot()->voiceDictation.value_or(false);
    // Without a service nothing is offered; with one, either cloud permission or on-device
    // recognition is enough.
    const bool offerte = service && (nuage || service->surLAppareil());
    // The button is created only when the offer appears, so the frequent calls from revoir() keep
    // the same one.
    if (offerte && !boutonDictee_) {
        boutonDictee_ = new BoutonDictee(*dictee_, [this] { dicter(); });
        boutonDictee_->definirReunion(Enregistreur::partage().noteId().has_value());
        barre_->definirDictee(boutonDictee_);
    } else if (!offerte && boutonDictee_) {
        // Listening stops before its button goes; otherwise it would run on with no control to end
        // it.
        dictee_->annuler();
        barre_->definirDictee(nullptr);
        boutonDictee_ = nullptr;
    }
    if (boutonDictee_)
        boutonDictee_->definirDesactive(fil_ && fil_->envoi());
}

void ComposeurDeDiscussion::dicter() {
    if (!session_)
        return;
    const bool nuage = session_->boot() && session_->boot()->voiceDictation.value_or(false);
    // Le client de la session au moment où la dictée commence.
    const QPointer<API> api(&session_->api());
    const QPointer<ComposeurDeDiscussion> moi(this);
    dictee_->commencer(
        nuage,
        [api, moi](QByteArray wav) -> QCoro::Task<QString> {
            // If either object is gone, the task ends as a cancellation, not as an empty text.
            if (!api || !moi)
                throw Annulation::Annulee{};
            // A lambda's captures live in the closure, not in the coroutine's frame. They are read
            // here, before the first suspension, and the pending task becomes a local of the
            // frame; reading `api` or `moi` after co_await would require the closure to be still
            // alive.
            auto envoi = api->dicter(moi, std::move(wav));
            co_return co_await std::move(envoi);
        },
        [moi](const QString& texte) {
            if (moi)
                moi->champ_->pose(texte);
        });
}

void ComposeurDeDiscussion::passerALArrierePlan() {
    dictee_->interrompre();
}

// Hiding the composer inside a window that stays open cancels dictation at once. When the window
// itself is hidden or minimised, eventFilter() checks whether another window remains.
void ComposeurDeDiscussion::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Caché parce que sa fenêtre se réduit : l'arrière-plan en décide.
    if (!window()->isMinimized() && !window()->isHidden())
        dictee_->annuler();
}

bool ComposeurDeDiscussion::eventFilter(QObject* objet, QEvent* evenement) {
    const QEvent::Type t = evenement->type();
    // The event type is compared first because this runs for every event of the application;
    // isWidgetType() must come before the cast.
    if ((t == QEvent::WindowStateChange || t == QEvent::Hide) && objet->isWidgetType() &&
        static_cast<QWidget*>(objet)->isWindow() && dictee_->phase() != DicteeDuComposeur::Phase::repos) {
        // L'arrière-plan : toutes les fenêtres cachées ou réduites, jamais un simple changement de focus.
        QMetaObject::invokeMethod(
            this,
            [moi = QPointer(this)] {
                if (!moi)
                    return;
                // The count is queued because the filter runs before the window has handled its
                // event. With two windows, minimising one leaves the other visible and dictation
                // goes on; an open menu alone does not count.
                const QWidgetList fenetres = QApplication::topLevelWidgets();
                const bool arrierePlan = std::none_of(fenetres.begin(), fenetres.end(), [](const QWidget* w) {
                    return fenetreDeLApplication(w) && w->isVisible() && !w->isMinimized();
                });
                if (arrierePlan)
                    moi->passerALArrierePlan();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(objet, evenement);
}

void ComposeurDeDiscussion::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The width decides which candidate fits, so the choice is made again at each resize.
    outils_->revoir();
}

// The row is rebuilt whole at each change. The layout also holds the final stretch, an item
// without a widget, hence the test on widget().
void ComposeurDeDiscussion::refairePieces() {
    while (QLayoutItem* item = lignePieces_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // The deletion is deferred because the rebuild can start from a thumbnail's own
            // removal callback; deleting it at once would destroy an object still running its
            // code.
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting it does not delete the widget.
        delete item;
    }
    for (const PieceJointe& p : pieces_.pieces()) {
        // The identifier is copied since the callback outlives this loop and its reference `p`.
        const QUuid id = p.id;
        auto* vignette = new VignettePiece(p, [this, id] { pieces_.retirer(id); }, rangee_);
        lignePieces_->addWidget(vignette);
        // Montrée tout de suite : la rangée déjà visible mesure ses vignettes
        // avant que Qt ne les montre, et une vignette cachée ne compte pas.
        vignette->show();
    }
    lignePieces_->addStretch();
    rangee_->setVisible(!pieces_.pieces().isEmpty());
    // With both scroll bars off, the area must be as tall as its content. This comes after the
    // thumbnails are shown, as hidden ones would not count in the size hint.
    if (auto* defile = qobject_cast<QScrollArea*>(rangee_))
        defile->setFixedHeight(defile->widget()->sizeHint().height());
    // The number of attachments counts in aEnvoyer(), so the send state may have changed.
    revoir();
}
