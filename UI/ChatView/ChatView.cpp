/*
 * Assembles a discussion screen as one vertical stack: a header that is thrown away and rebuilt,
 * the thread view, and the composer. The thread view comes from a factory shared by the whole
 * process and consulted once per screen, in the constructor, so it has to be installed before the
 * screen is created. When the factory yields no widget, a plain scrolling list stands in and the
 * composer's sheets are opened from here. The screen model is the shared state: the header reads
 * it, the input field mirrors its text both ways, and dropped local files join its attachments.
 * Showing and hiding the widget is relayed to that model.
 */
#include "UI/ChatView/ChatView.h"

#include "Core/Conversations/EcranDeDiscussion.h"
#include "UI/Annonce/BanniereDeCommunication.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/ChatView/BoutonDeLaNote.h"
#include "UI/ChatView/ContenuDeFeuilleDuComposeur.h"
#include "UI/ChatView/PiecesDeLEcran.h"
#include "UI/Composants/Boutons.h"
#include "UI/Racine/DestinationLaterale.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/FlottantsAEviter.h"
#include "UI/Composants/Texte.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/Composeur/MenuDuPlus.h"
#include "UI/Composeur/ZoneDeDepot.h"
#include "Core/NotesCollab/ImageEtModele.h"
#include "Core/Session/Session.h"
#include "UI/Typographie.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// A function-local static is built on first use, so installing the factory does not depend on
// static initialisation order. The reference lets the same accessor serve for reading and for
// replacing; until something is installed the function is empty, which selects the simple thread.
ChatView::FabriqueDuFil& fabriqueDuFil() {
    static ChatView::FabriqueDuFil f;
    return f;
}

// An empty list stands for null data, data without URLs, and URLs that are all remote, so callers
// need a single isEmpty() test. A drop holding one file on disk and one web link gives a list of
// one.
QList<QUrl> fichiersLocaux(const QMimeData* m) {
    QList<QUrl> r;
    if (!m || !m->hasUrls())
        return r;
    for (const QUrl& u : m->urls())
        if (u.isLocalFile())
            r << u;
    return r;
}

// La forme simple du fil : chaque message en texte, puis la question qui part et l'erreur.
class FilSimple final : public QScrollArea {
public:
    FilSimple(EcranDeDiscussion& ecran, QWidget* parent) : QScrollArea(parent), ecran_(ecran) {
        setObjectName(QStringLiteral("FilSimple"));
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        auto* porteur = new QWidget;
        colonne_ = new QVBoxLayout(porteur);
        colonne_->setContentsMargins(20, 12, 20, 12);
        colonne_->setSpacing(12);
        setWidget(porteur);
        viewport()->setAutoFillBackground(false);
        porteur->setAutoFillBackground(false);
        FilDeDiscussion& fil = ecran.fil();
        // The three signals share one member pointer type, which is what allows them in a single
        // initializer list. Whichever fires, the whole column is rebuilt rather than patched.
        for (auto signal : {&FilDeDiscussion::detailChange, &FilDeDiscussion::provisoireChange,
                            &FilDeDiscussion::erreurChangee})
            connect(&fil, signal, this, [this] { refaire(); });
        // The signals only report later changes, so what the thread already holds has to be drawn
        // once here.
        refaire();
    }

private:
    void refaire() {
        // takeAt() hands the layout item to the caller but leaves its widget alive, so both need
        // disposing of. The widget is hidden at once because deleteLater() waits for the event
        // loop, and until then it would still be painted over the new rows. The trailing stretch
        // is an item without a widget, hence the inner test.
        while (QLayoutItem* item = colonne_->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        const FilDeDiscussion& fil = ecran_.fil();
        auto ajouter = [this](const QString& texte, Role role, bool question) {
            auto* t = new Texte(texte, Typographie::texte(15, QFont::Normal), role);
            t->setWordWrap(true);
            t->setTextInteractionFlags(Qt::TextSelectableByMouse);
            colonne_->addWidget(t, 0, question ? Qt::AlignRight : Qt::AlignLeft);
        };
        // Insertion order is display order: stored messages, then the question being sent, then
        // the error. Only messages whose role is "user" and the pending question are aligned
        // right.
        if (fil.detail())
            for (const Message& m : fil.detail()->messages)
                ajouter(m.content, &Palette::encre, m.role == u"user");
        if (fil.provisoire())
            ajouter(fil.provisoire()->texte, &Palette::encreAttenuee, true);
        if (fil.erreur())
            ajouter(*fil.erreur(), &Palette::destructif, false);
        // Takes up the spare height so that a short thread stays packed at the top instead of
        // spreading its rows over the viewport.
        colonne_->addStretch();
    }
    EcranDeDiscussion& ecran_;
    QVBoxLayout* colonne_;
};

}  // namespace

// Replaces any earlier factory. Screens that already exist keep the view they were built with.
void ChatView::definirFabriqueDuFil(FabriqueDuFil fabrique) {
    fabriqueDuFil() = std::move(fabrique);
}

ChatView::ChatView(Session& session, std::optional<QString> conversationId, std::optional<QString> projetId,
                   std::optional<QString> questionInitiale, QList<PieceJointe> piecesInitiales, QWidget* parent)
    : QWidget(parent),
      modele_(new EcranDeDiscussion(session, std::move(conversationId), std::move(projetId),
                                    std::move(questionInitiale), std::move(piecesInitiales), this)) {
    setObjectName(QStringLiteral("ChatView"));
    setAcceptDrops(true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 12);
    l->setSpacing(8);
    pile_ = l;
    // Created without a parent because its place is not known yet: the factory's view takes it in,
    // or the simple branch below adopts it.
    composeur_ = new ComposeurDeDiscussion(modele_->pieces());
    composeur_->definirEnvoyer([this] { return modele_->envoyer(); });
    composeur_->brancher(&session, &modele_->fil());
    composeur_->definirMentionIA(true);
    EcranDeDiscussion* ecran = modele_;
    // The sheet-opening closure is handed to the welcome page and may run much later, so it tests
    // this guarded pointer instead of relying on a raw this.
    QPointer<ChatView> moi(this);
    Entourage entourage;
    entourage.enTeteDeFil = [ecran] { return new BandeauProjet(*ecran); };
    entourage.accueil = [ecran, moi] {
        return new AccueilFilNeuf(*ecran, [moi](FeuilleDeDiscussion f) {
            if (moi)
                moi->ouvrirFeuille(f);
        });
    };
    QPointer<Session> s(&session);
    entourage.avantLeChamp = [s]() -> QWidget* {
        if (!s)
            return nullptr;
        auto* bord = new QWidget;
        auto* lb = new QHBoxLayout(bord);
        lb->setContentsMargins(20, 0, 20, 0);
        lb->addWidget(new BanniereDeCommunication(QStringLiteral("discussion"), s, {}, bord));
        return bord;
    };
    const auto& f = fabriqueDuFil();
    // With no factory the result is a default VueDuFil, whose null view leads to the same fallback
    // as a factory that returned no widget. Its empty ouvrir and ouverte functions then steer the
    // sheet methods to their local path.
    vueDuFil_ = f ? f(*modele_, composeur_, session, std::move(entourage), this) : VueDuFil{};
    fil_ = vueDuFil_.vue;
    if (fil_) {
        l->addWidget(fil_, 1);
    } else {
        fil_ = new FilSimple(*modele_, this);
        l->addWidget(fil_, 1);
        composeur_->setParent(this);
        auto* bord = new QHBoxLayout;
        bord->setContentsMargins(16, 0, 16, 0);
        bord->addWidget(composeur_);
        l->addLayout(bord);
        // Sans vue du fil, l'écran ouvre lui-même les feuilles du composeur.
        composeur_->definirOuvrir([this](FeuilleDuComposeur q) { ouvrirFeuilleSimple(q); });
    }
    refaireLEntete();
    connect(modele_, &EcranDeDiscussion::enteteChange, this, &ChatView::refaireLEntete);
    // Le composeur passe au-dessus d'un panneau flottant posé sur le bas de la fenêtre.
    new GardeDuBas(this, l, 12, composeur_);

    // Le panneau du « + », posé au-dessus de son bouton dans cet écran.
    menuDuPlus_ = new MenuDuPlusAccroche(this, composeur_, &session, &modele_->fil(), modele_->pieces());
    zone_ = new ZoneDeDepot(this);
    session_ = &session;
    // Les rangées du « + » ouvrent les feuilles du composeur.
    menuDuPlus_->definirOuvrir([this](FeuilleDuComposeur f) { ouvrirFeuille(f); });

    ChampCitations* champ = composeur_->champ();
    // Les titres que l'écran pose (une recette déposée) avant le texte qui les cite.
    connect(modele_, &EcranDeDiscussion::titresCitationsChanges, champ, [this, champ] {
        // Starts from the titles the field already has and lets the model's win on equal keys.
        // With {a: X} in the field and {a: Y, b: Z} in the model, the field ends up with {a: Y, b:
        // Z}; setting the model's titles alone would drop those only the field knew.
        QHash<QString, QString> titres = champ->titres();
        for (auto it = modele_->titresCitations().cbegin(); it != modele_->titresCitations().cend(); ++it)
            titres.insert(it.key(), it.value());
        champ->definirTitres(std::move(titres));
    });
    // Le message d'un fil neuf : la vue du fil le prend d'abord ; sans elle, l'écran l'envoie.
    connect(modele_, &EcranDeDiscussion::messageAEnvoyer, this, [this] {
        // Taking the message and testing the result go together: an empty optional means there is
        // nothing for this handler to send. The text passes through definirSaisie() first because
        // envoyer() receives no text of its own.
        if (const auto m = modele_->prendreLeMessage()) {
            modele_->definirSaisie(*m);
            modele_->envoyer();
        }
    });
    // Filled before the two connections below exist, so this first text is not reported back to
    // the model as if it had been typed.
    champ->definirTexte(modele_->saisie());
    connect(champ, &ChampCitations::texteChange, modele_, [this](const QString& t) { modele_->definirSaisie(t); });
    connect(modele_, &EcranDeDiscussion::saisieChangee, champ, [this, champ] { champ->definirTexte(modele_->saisie()); });
}

void ChatView::refaireLEntete() {
    // The old header is hidden and deleted later rather than on the spot, because a rebuild may be
    // set off from inside one of its own callbacks, for instance if a rename makes the model emit
    // enteteChange.
    if (entete_) {
        pile_->removeWidget(entete_);
        entete_->hide();
        entete_->deleteLater();
    }
    const Chrome::Valeurs valeurs = Chrome::valeurs(this);
    QList<Miette> fil;
    for (const EcranDeDiscussion::MietteDuFil& m : modele_->filDuFil()) {
        Miette miette{m.libelle, nullptr};
        // Without a navigation action from the host, the crumb keeps a null action and is only a
        // label.
        if (valeurs.allerA) {
            using V = EcranDeDiscussion::MietteDuFil::Vers;
            // A crumb for one project carries that project's id, the projects crumb leads to their
            // list, and every remaining case falls back to the discussions.
            const DestinationLaterale d = m.vers == V::projet ? DestinationLaterale::projet(m.projetId)
                                          : m.vers == V::projets
                                              ? DestinationLaterale::de(DestinationLaterale::Cas::projets)
                                              : DestinationLaterale::de(DestinationLaterale::Cas::discussions);
            QPointer<ChatView> moi(this);
            miette.action = [moi, d] {
                if (!moi)
                    return;
                // The host's action is looked up again at click time instead of being captured, so
                // a host that has changed or withdrawn it since the header was built is respected.
                if (const auto allerA = Chrome::valeurs(moi).allerA)
                    allerA(d);
            };
        }
        fil << miette;
    }
    std::function<void(const QString&)> renommer;
    if (modele_->peutRenommer()) {
        EcranDeDiscussion* m = modele_;
        renommer = [m](const QString& titre) { m->renommer(titre); };
    }
    // Les actions : la note de la conversation, ses fichiers, ses réglages.
    auto* actions = new QWidget;
    auto* la = new QHBoxLayout(actions);
    la->setContentsMargins(0, 0, 0, 0);
    la->setSpacing(6);
    // The note button needs both a linked note and a host able to open it; if either is absent it
    // is left out.
    if (const auto lien = modele_->lienNote(); lien && valeurs.ouvrirNote) {
        QPointer<ChatView> moi(this);
        la->addWidget(new BoutonDeLaNote(*lien, [moi](const QString& id) {
            if (!moi)
                return;
            if (const auto ouvrir = Chrome::valeurs(moi).ouvrirNote)
                ouvrir(id);
        }, actions));
    }
    auto bouton = [this, la, actions](Picto picto, const QString& libelle, FeuilleDeDiscussion f) {
        auto* b = new BoutonRond(picto, BoutonRond::Allure::carte, 40, std::nullopt, libelle, actions);
        connect(b, &QAbstractButton::clicked, this, [this, f] { ouvrirFeuille(f); });
        la->addWidget(b);
    };
    // The files button follows the same condition as renaming, while the settings button below is
    // added in every case.
    if (modele_->peutRenommer())
        bouton(Picto::trombone, QStringLiteral("Fichiers de la discussion"), FeuilleDeDiscussion::espaceTravail);
    bouton(Picto::jauge, QStringLiteral("Réglages de la discussion"), FeuilleDeDiscussion::reglages);
    entete_ = new EnteteEcran(modele_->titre(), fil, modele_->aideDuFil(), modele_->glyphe(), renommer,
                              modele_->filet(), nullptr, std::nullopt, std::nullopt, std::nullopt, actions, this);
    // Index 0 puts the rebuilt header back above the thread; appending it would drop it under the
    // composer.
    pile_->insertWidget(0, entete_);
}

// When the thread view supplies ouverte, its answer is final, even a null one; the local sheet is
// consulted only without it.
FeuilleModale* ChatView::feuilleOuverte() const {
    return vueDuFil_.ouverte ? vueDuFil_.ouverte() : feuille_.data();
}

// The thread view has priority and handles any sheet. Otherwise only a sheet with a composer
// counterpart can be shown, and a request for another one does nothing.
void ChatView::ouvrirFeuille(FeuilleDeDiscussion quelle) {
    if (vueDuFil_.ouvrir) {
        vueDuFil_.ouvrir(quelle);
        return;
    }
    if (const auto q = FeuillesDeDiscussion::versComposeur(quelle))
        ouvrirFeuilleSimple(*q);
}

// Converts to the discussion's enum and goes through the overload above, so that requests from the
// « + » menu also reach the thread view first.
void ChatView::ouvrirFeuille(FeuilleDuComposeur quelle) {
    ouvrirFeuille(FeuillesDeDiscussion::duComposeur(quelle));
}

void ChatView::ouvrirFeuilleSimple(FeuilleDuComposeur quelle) {
    if (!session_)
        return;
    // feuille_ is cleared before close(), so feuilleOuverte() no longer reports the old sheet
    // while it is closing. Its finished handler below then disposes of it.
    if (feuille_) {
        FeuilleModale* ancienne = feuille_;
        feuille_ = nullptr;
        ancienne->close();
    }
    // Le « Connecter » du compte laisse la place à l'écran des comptes, après son clic.
    FeuilleDeDialogue* feuille =
        ContenuDeFeuilleDuComposeur::creer(*session_, quelle, modele_->fil(), [moi = QPointer<ChatView>(this)] {
            // Opening the accounts sheet closes the one whose button was just clicked. Waiting for
            // the next turn of the event loop lets that click handler return first.
            QTimer::singleShot(0, moi, [moi] {
                if (moi)
                    moi->ouvrirFeuilleSimple(FeuilleDuComposeur::comptes);
            });
        });
    FeuilleModale* modale = feuille->presenter(this);
    feuille_ = modale;
    // The comparison protects the successor: if an old sheet finishes after a new one was
    // registered, feuille_ must keep pointing at the new one. deleteLater() is needed because this
    // runs inside a signal of the sheet itself.
    connect(modale, &QDialog::finished, this, [this, modale] {
        if (feuille_ == modale)
            feuille_ = nullptr;
        modale->deleteLater();
    });
}

// Trimming serves only the blank test; a text such as "  plan " is passed on with its spaces.
void ChatView::poserQuestion(const QString& texte) {
    if (!texte.trimmed().isEmpty())
        modele_->definirSaisie(texte);
}

void ChatView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous events come from the window system, such as restoring a minimised window, and do
    // not count as the screen appearing.
    if (e->spontaneous())
        return;
    const bool premiere = !paru_;
    paru_ = true;
    // Les actions de navigation de l'hôte sont connues une fois l'écran posé.
    if (premiere)
        refaireLEntete();
    modele_->paraitre();
    // Focus waits until the show has been processed. The field is the timer's context object, so
    // the call is dropped if the field is destroyed in between.
    if (premiere && modele_->focusComposeur())
        QTimer::singleShot(0, composeur_->champ(), [champ = composeur_->champ()] { champ->setFocus(Qt::OtherFocusReason); });
}

void ChatView::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Mirrors the filter in showEvent, so that minimising the window does not tell the model that
    // the screen has gone.
    if (!e->spontaneous())
        modele_->disparaitre();
}

void ChatView::dragEnterEvent(QDragEnterEvent* e) {
    if (fichiersLocaux(e->mimeData()).isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // La précision quand le modèle du fil ne lit pas les images.
    std::optional<QString> precision;
    // Two absences are covered here: no session any more, and a session whose boot data is not
    // loaded. Both leave the precision empty.
    if (const auto* boot = session_ ? &session_->boot() : nullptr; boot && *boot) {
        QList<ImageEtModele::Modele> modeles;
        // A model that does not state its vision support is counted as unable to read images. The
        // thread's own model is used for the check, or the default one when the thread has none.
        for (const ChatModel& m : (*boot)->models)
            modeles << ImageEtModele::Modele{m.id, m.name, m.vision.value_or(false)};
        precision = ImageEtModele::precisionDeLaZoneDeDepot(modele_->fil().modele().value_or((*boot)->defaultModel),
                                                            modeles);
    }
    // Set on each accepted entry, even when empty, so that a notice from an earlier drag does not
    // linger.
    zone_->definirPrecision(precision);
    zone_->setGeometry(rect());
    zone_->show();
    zone_->raise();
}

void ChatView::dragLeaveEvent(QDragLeaveEvent*) {
    zone_->hide();
}

void ChatView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The drop overlay belongs to no layout, so its size has to be kept in step by hand.
    zone_->setGeometry(rect());
}

void ChatView::dropEvent(QDropEvent* e) {
    // Hidden before the files are examined, so the overlay also goes away when the drop turns out
    // to hold no local file and is refused.
    zone_->hide();
    const QList<QUrl> fichiers = fichiersLocaux(e->mimeData());
    if (fichiers.isEmpty()) {
        e->ignore();
        return;
    }
    modele_->pieces().ajouterFichiers(fichiers);
    e->acceptProposedAction();
}
