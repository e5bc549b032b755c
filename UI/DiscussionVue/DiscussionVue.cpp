/*
 * Shows a discussion thread as a scrolling column of rows, with a composer below it, and carries
 * out the gestures made there. Signals from the thread lead to remplir, which describes the wanted
 * rows and hands them to a keyed list that builds, updates or drops widgets; the anchor then
 * decides where to scroll. Sending goes the other way: envoyer reads the shared input, empties it
 * and passes the question to the thread. Sheets and outside send requests arrive through two
 * bindings whose value is cleared once handled. Many callbacks hold a QPointer, because they may
 * run after the view or the thread is gone.
 */
#include "UI/DiscussionVue/DiscussionVue.h"

#include "Core/Apparence/Marque.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/SignalementDeNote.h"
#include "Core/FilDeDiscussion/AjoutALaNote.h"
#include "Core/Issue.h"
#include "Core/Json/Json.h"
#include "Core/Modeles/NotesCollab/CitationToken.h"
#include "Core/Modeles/RecetteEnAttente/RecetteEnAttente.h"
#include "Core/Modeles/VuesServies/MemesChamps.h"
#include "Core/Notifications.h"
#include "Core/Session/Session.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/CartesDAction/CarteActionEnAttente.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/DispositionEnPile.h"
#include "UI/Composants/ListeACles.h"
#include "UI/Composants/Texte.h"
#include "UI/DiscussionVue/AncrageDuFil.h"
#include "UI/DiscussionVue/ReglesDuFil.h"
#include "UI/Editeur/SignalementSheet.h"
#include "UI/MessageVue/CorpsDeReponse.h"
#include "UI/MessageVue/MessageEchec.h"
#include "UI/MessageVue/MessageVue.h"
#include "UI/RechercheView/ApercuDocumentView.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/FeuillesDuChat/JaugeDeContexte.h"
#include "UI/MessageVue/ReglagesDeLaDiscussion.h"
#include "UI/Racine/FeuillesDeConversation.h"
#include "UI/UsageView/EspaceTravailView.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"
#include "UI/MessageVue/PiecesDuFil.h"

#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

const QString texteRecetteNote =
    QStringLiteral("Cette recette modifie une note : citez la note avec « @ », ou lancez-la depuis la note.");

// Une rangée de la liste : ce qu'elle montre, et de quoi savoir si elle a changé.
// Celle d'un message du fil le lit dans la liste du détail, que le lot garde
// (partagée, sans copie) ; la question provisoire a le sien.
struct Rangee {
    enum class Genre { message, provisoire, enCours, echec };
    QString id;
    Genre genre = Genre::message;
    // Points into the message list of the detail, so a row that carries it must not outlive a copy
    // of that list; remplir gives the builder such a copy. It is null for the provisional
    // question, the running answer and the failure lines.
    const Message* lu = nullptr;
    std::optional<Message> propre;
    QString texte;
    // Avec le message, de quoi savoir si la rangée a changé (sans rien encoder).
    std::optional<MessageEnAttente> attente;
    // Kept with attente because neither is part of the message: the same question needs a new
    // widget when its resume button appears or goes away.
    bool reprendre = false;

    const QString& cle() const { return lu ? lu->id : id; }
    const Message& message() const {
        static const Message aucun;
        return lu ? *lu : propre ? *propre : aucun;
    }
};

// La hauteur d'attente d'une rangée pas encore bâtie, à une largeur de colonne :
// de quoi donner sa longueur à la liste ; bâtie, la rangée prend la sienne.
int hauteurEstimee(const Rangee& r, int largeur) {
    // Counts about 8 points per character, with a floor of 20 characters. At a width of 800 a line
    // holds 100, so a single paragraph of 250 characters counts 1 + 250 / 100 = 3 lines: 56 + 60 =
    // 116 for a question, 60 + 66 = 126 for an answer.
    const int parLigne = std::max(20, largeur / 8);
    const auto lignes = [parLigne](const QString& texte) {
        int n = 0;
        for (const QStringView paragraphe : QStringView(texte).split(u'\n'))
            n += 1 + int(paragraphe.size()) / parLigne;
        return n;
    };
    switch (r.genre) {
    case Rangee::Genre::message:
    case Rangee::Genre::provisoire:
        if (r.message().estDeLUtilisateur())
            return 56 + 20 * lignes(r.message().content);
        return 60 + 22 * lignes(r.message().content);
    case Rangee::Genre::enCours:
        return 80;
    case Rangee::Genre::echec:
        return 28 + 19 * lignes(r.texte);
    }
    return 40;
}

// La colonne du fil : au plus 900 points de large à l'écran, toute la largeur dans le panneau.
class ColonneDuFil final : public QWidget {
public:
    ColonneDuFil(VarianteDuFil variante, QWidget* parent) : QWidget(parent), variante_(variante) {
        // Comme le contenu qui la porte : quand elle grandit, seule sa part neuve se repeint.
        setAttribute(Qt::WA_StaticContents);
    }
    QSize sizeHint() const override {
        QSize s = QWidget::sizeHint();
        if (variante_ == VarianteDuFil::ecran)
            s.setWidth(std::min(s.width(), 900));
        return s;
    }

private:
    VarianteDuFil variante_;
};

// A static inside the function is built at the first call, so a factory can be installed whatever
// the initialisation order of other globals. It is shared by the views of the process and stays
// empty until one is installed.
DiscussionVue::FabriqueDeComposeur& fabriqueDeComposeur() {
    static DiscussionVue::FabriqueDeComposeur f;
    return f;
}

DiscussionVue::FabriqueDeFeuilleDuComposeur& fabriqueDeFeuilleDuComposeur() {
    static DiscussionVue::FabriqueDeFeuilleDuComposeur f;
    return f;
}

// L'anneau d'un message cerné : 10 points autour de la rangée, rayon 18, 2 points de `lien` à 40 %.
// La fin du surlignage l'efface en fondu (0,7 s), d'un coup quand le mouvement est réduit.
class AnneauDuMessage final : public QWidget {
public:
    static constexpr int ecart = 10;
    explicit AnneauDuMessage(QWidget* parent) : QWidget(parent), fondu_(new QVariantAnimation(this)) {
        // The ring lies over the row it surrounds. Without this attribute it would take the
        // clicks, and the text and buttons beneath would stop answering.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        fondu_->setObjectName(QStringLiteral("fondu"));
        fondu_->setDuration(DiscussionVue::fonduDeLAnneau);
        fondu_->setStartValue(1.0);
        fondu_->setEndValue(0.0);
        fondu_->setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(fondu_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            opacite_ = v.toDouble();
            update();
        });
        QObject::connect(fondu_, &QVariantAnimation::finished, this, &QWidget::hide);
        hide();
    }
    void montrer() {
        // A new message may be surrounded while the previous ring is still fading: the fade is
        // stopped and the opacity set back to 1, otherwise the ring would appear half erased and
        // then be hidden by the end of the old fade.
        fondu_->stop();
        opacite_ = 1;
        show();
        update();
    }
    void effacer() {
        // poserLAnneau may ask for the erasure several times in a row; a fade already running is
        // left to finish instead of starting again from full opacity.
        if (isHidden() || fondu_->state() == QAbstractAnimation::Running)
            return;
        if (Theme::mouvementReduit()) {
            hide();
            return;
        }
        fondu_->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacite_);
        p.setPen(QPen(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.4), 2));
        // The pen is 2 wide and drawn astride its path, so the path is moved in by 1 to keep the
        // whole stroke inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
    }

private:
    QVariantAnimation* fondu_;
    double opacite_ = 1;
};

std::optional<RessourceCompte> compteDuDemarrage(const Session* session) {
    // No session and a session that has not received its boot data both give no account, so the
    // two states compare equal when the boot changes.
    if (!session || !session->boot())
        return std::nullopt;
    return session->boot()->resources.compte;
}

}  // namespace

// ---- SaisieDuFil ----

void SaisieDuFil::definirTexte(QString texte) {
    // The input and the composer field are linked in both directions. Stopping here when the text
    // is the same ends the echo between them.
    if (texte == texte_)
        return;
    texte_ = std::move(texte);
    emit texteChange();
}

void SaisieDuFil::definirPieces(QList<PieceJointe> pieces) {
    // Unlike the text, the pieces are not compared: setting an identical list still emits. Whoever
    // links two lists in both directions has to stop the echo on the other side.
    pieces_ = std::move(pieces);
    emit piecesChange();
}

bool DemandeDEnvoi::operator==(const DemandeDEnvoi& o) const {
    // Compares recipes by id and label. Once has_value is known to be equal, an empty a means that
    // b is empty too, so neither is dereferenced when there is no recipe.
    const auto memeRecette = [](const std::optional<RecetteLancee>& a, const std::optional<RecetteLancee>& b) {
        return a.has_value() == b.has_value() && (!a || (a->id == b->id && a->libelle == b->libelle));
    };
    return texte == o.texte && memeRecette(recette, o.recette);
}

// ---- DiscussionVue ----

DiscussionVue::DiscussionVue(FilDeDiscussion* fil, SaisieDuFil* saisie, Session* session, VarianteDuFil variante,
                             PiecesDeLHote pieces, QWidget* parent)
    : QWidget(parent), fil_(fil), saisie_(saisie), session_(session), variante_(variante),
      pieces_(std::move(pieces)), debutDeSecours_(Plateforme::Horloge::courante().maintenant()) {
    // This policy opens cited documents in a sheet of this view. suivreLien uses it for the links
    // of the knowledge base, and for the others when the view has no surrounding policy.
    liens_ = new PolitiqueDeLiens(
        [this](const QString& base, const QString& document) { ouvrirDocumentCite(base, document); }, this);
    connect(this, &DiscussionVue::lienActive, this, &DiscussionVue::suivreLien);
    const bool panneau = variante == VarianteDuFil::panneau;
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    // The host's pieces are optional at two levels: the function may be empty, and it may return
    // null. Both are tested before something is added to a layout.
    if (pieces_.enTete)
        if (QWidget* t = pieces_.enTete())
            pile->addWidget(t);

    // La liste qui défile, et l'attente de l'ouverture posée dessus.
    auto* cadre = new QWidget(this);
    auto* empilement = new QGridLayout(cadre);
    empilement->setContentsMargins(0, 0, 0, 0);
    zone_ = new QScrollArea(cadre);
    preparerDefilement(zone_);
    auto* contenu = new QWidget;
    contenu->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(contenu);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* colonne = new ColonneDuFil(variante, contenu);
    // The extra 40 is for the side margins of 20 set below, which leaves 900 for the text on the
    // wide screen. The panel has no such limit.
    colonne->setMaximumWidth(panneau ? QWIDGETSIZE_MAX : 900 + 40);
    // La colonne garde sa hauteur : à l'écran, un fil court se pose en haut et
    // ses rangées gardent la leur ; dans le panneau, le ressort du haut le pose en bas.
    centre->addWidget(colonne, 1, panneau ? Qt::Alignment() : Qt::AlignTop);
    colonne_ = new DispositionEnPile(colonne);
    colonne_->setSpacing(panneau ? 14 : 48);
    if (panneau)
        colonne_->setContentsMargins(18, 8, 18, 4);
    else
        colonne_->setContentsMargins(20, 16, 20, 8);
    // Dans le panneau, un fil court se pose en bas.
    if (panneau)
        colonne_->addStretch(1);
    if (pieces_.enTeteDeFil)
        if (QWidget* t = pieces_.enTeteDeFil())
            colonne_->addWidget(t);
    auto* anciens = new QPushButton(colonne);
    anciens->setFont(Typographie::texte(13, QFont::Normal));
    anciens->setText(QStringLiteral("Messages précédents"));
    // La ligne et sa marge, 8 dessus et dessous (6 dans le panneau) : le
    // bouton plat ne lit pas ses marges de contenu.
    anciens->setFixedHeight(QFontMetrics(anciens->font()).height() + 2 * (panneau ? 6 : 8));
    Theme::suivrePalette(anciens, [](QPalette& p, const QWidget* vue) {
        p.setColor(QPalette::ButtonText, Theme::couleur(&Palette::encreAttenuee, vue));
        p.setColor(QPalette::Button, Qt::transparent);
    });
    BoutonNu::habiller(anciens);
    anciens_ = anciens;
    anciens_->hide();
    colonne_->addWidget(anciens_);
    if (pieces_.accueil) {
        accueil_ = pieces_.accueil();
        if (accueil_)
            colonne_->addWidget(accueil_);
    }
    zone_->setWidget(contenu);
    contenu->setAutoFillBackground(false);  // la zone l'a rendu opaque
    // Le contenu ne peint rien lui-même et grandit par le bas : quand il change
    // de taille, seule sa part neuve se repeint (une rangée qui change se
    // repeint d'elle-même), pas toute la vue à chaque morceau de réponse.
    contenu->setAttribute(Qt::WA_StaticContents);
    empilement->addWidget(zone_, 0, 0);
    ouverture_ = new AttenteCentree(texteOuverture, false, cadre);
    empilement->addWidget(ouverture_, 0, 0);
    pile->addWidget(cadre, 1);

    // La bande du bas : la pièce de l'hôte, puis la place du composeur.
    bande_ = new QVBoxLayout;
    bande_->setSpacing(panneau ? 0 : 10);
    bande_->setContentsMargins(0, 0, 0, 0);
    if (pieces_.avantLeChamp)
        if (QWidget* a = pieces_.avantLeChamp())
            bande_->addWidget(a);
    pile->addLayout(bande_);

    revelation_ = new RevelationDuFil(this);
    // The keyed list starts after what is already in the column. In a panel with a thread header
    // and no welcome piece, that is the stretch, the header and the button: the first row goes to
    // index 3. Adding a fixed item above the rows must therefore be done before this line.
    const int debut = colonne_->count();
    lignes_ = std::make_unique<ListeACles>(colonne_, debut);
    // The finder reads lignes_ at the time of the call. The name of the bottom is not a row, so it
    // gives null.
    defilement_ = std::make_unique<DefilementDeZone>(*zone_, [this](const QString& id) -> QWidget* {
        if (id == DefilementDuFil::bas)
            return nullptr;
        return lignes_->rangee(id);
    });
    // Seules les rangées proches de la vue se bâtissent ; leur recalage n'est pas un geste.
    lignes_->rendreParesseuse({zone_, margeDeConstruction, [this](int valeur) { defilement_->recaler(valeur); }});
    // The two objects know each other: the anchor holds a reference to the scroller, and the
    // scroller a pointer back to the anchor to report movements. The scroller must exist first and
    // go last.
    ancrage_ = std::make_unique<AncrageDuFil>(*defilement_);
    defilement_->lier(ancrage_.get());
    ancrage_->definirSansAnimation(Theme::mouvementReduit());
    // Après les rangées (elles se posent avant) : les cartes d'action et les tâches créées.
    if (fil_) {
        actions_ = new ActionsDuFil(
            *fil_, {}, [this](ActionEnAttente a, bool oui, RetouchesDApprobation r) { return trancher(a, oui, r); },
            panneau ? 14 : 48, colonne);
        connect(actions_, &ActionsDuFil::lienActive, this, &DiscussionVue::lienActive);
        colonne_->addWidget(actions_);
        majLiensDesCartes();
    }

    connect(anciens_, &QAbstractButton::clicked, this, [this] { lancerEnFond(ancrage_->chargerAnciens()); });
    // Besides the button, scrolling itself loads the previous page, as soon as the button comes
    // into view.
    connect(zone_->verticalScrollBar(), &QScrollBar::valueChanged, this, &DiscussionVue::chargerAnciensSiEnHaut);

    if (fil_) {
        // These signals may come in bursts and share one slot. remplir can afford it because it
        // compares the new state with the last one and stops early when the rows are the same.
        for (auto signal : {&FilDeDiscussion::detailChange, &FilDeDiscussion::provisoireChange,
                            &FilDeDiscussion::envoiChange, &FilDeDiscussion::ouvertureChange,
                            &FilDeDiscussion::erreurChangee, &FilDeDiscussion::attenteEnVolChange,
                            &FilDeDiscussion::debutDuTourChange, &FilDeDiscussion::conversationIdChange,
                            &FilDeDiscussion::plusAnciensChange, &FilDeDiscussion::chargementAnciensChange})
            connect(fil_, signal, this, &DiscussionVue::remplir);
        connect(fil_, &FilDeDiscussion::ouvertureChange, this, &DiscussionVue::suivreLOuverture);
        // Qt calls slots in the order of their connection. Plugging the anchor in after remplir
        // means that on detailChange the new rows have been handed to the list before the anchor
        // scrolls; the other way round it would aim at the bottom of the old list.
        ancrage_->brancher(*fil_);
    }
    // Le message cerné : son anneau, et sa hauteur à l'ancrage.
    anneau_ = new AnneauDuMessage(colonne);
    // atteindre emits this signal before it places the message, so the height given here already
    // serves to choose between top and centre. A row that is not in the list gives no height, and
    // the message is then centred.
    connect(ancrage_.get(), &AncrageDuFil::surligneChange, this, [this] {
        if (const auto& id = ancrage_->surligne())
            if (QWidget* r = lignes_->rangee(*id))
                ancrage_->mesure(r->height());
        poserLAnneau();
    });
    // Les images du composeur, à chaque changement de leur nombre ou du modèle du fil.
    if (saisie_)
        connect(saisie_, &SaisieDuFil::piecesChange, this, &DiscussionVue::surveillerLesImages);
    if (fil_)
        for (auto signal : {&FilDeDiscussion::reglagesChange, &FilDeDiscussion::detailChange})
            connect(fil_, signal, this, &DiscussionVue::surveillerLesImages);
    // The count and the model are noted without checking them. The first check is made by
    // showEvent, so a view that has not been shown does not remove images from the input.
    if (saisie_)
        imagesVues_ = std::count_if(saisie_->pieces().begin(), saisie_->pieces().end(),
                                    [](const PieceJointe& p) { return p.estImage(); });
    if (fil_)
        modeleVu_ = fil_->modele();
    // Un compte connecté ou changé : tous ses services sont cochés.
    if (session_ && fil_) {
        // bootChange can come without a change of account. The last account seen is kept so that
        // such a refresh leaves alone the services the user has unticked.
        compteVu_ = compteDuDemarrage(session_);
        connect(session_, &Session::bootChange, this, [this] {
            auto compte = compteDuDemarrage(session_);
            if (compte == compteVu_ || !fil_)
                return;
            compteVu_ = std::move(compte);
            ReglagesDeSaisie r = fil_->reglages();
            r.suivreLeCompte(compteVu_);
            fil_->definirReglages(std::move(r));
        });
    }
    suivreLOuverture();
    remplir();
    connect(&feuille_, &LiaisonBase::change, this, &DiscussionVue::montrerLaFeuille);
    connect(&demande_, &LiaisonBase::change, this, &DiscussionVue::consommer);
}

DiscussionVue::~DiscussionVue() {
    // L'ancrage parle au défilement, qui parle à la liste : dans cet ordre.
    ancrage_.reset();
    defilement_.reset();
    lignes_.reset();
}

void DiscussionVue::installerFabriqueDeComposeur(FabriqueDeComposeur fabrique) {
    fabriqueDeComposeur() = std::move(fabrique);
}

void DiscussionVue::prendreLeComposeurDeLaFabrique() {
    // Needs both a factory and an input to work on; failing either, the view stays without a
    // composer.
    if (fabriqueDeComposeur() && saisie_)
        placerComposeur(fabriqueDeComposeur()(*this, *saisie_));
}

void DiscussionVue::installerFabriqueDeFeuilleDuComposeur(FabriqueDeFeuilleDuComposeur fabrique) {
    fabriqueDeFeuilleDuComposeur() = std::move(fabrique);
}

FeuilleModale* DiscussionVue::feuilleOuverte() const {
    return feuilleOuverte_;
}

void DiscussionVue::montrerLaFeuille() {
    // Une autre valeur remplace la feuille montrée ; aucune la ferme.
    if (FeuilleModale* ancienne = std::exchange(feuilleOuverte_, nullptr))
        ancienne->close();
    const std::optional<FeuilleDeDiscussion> f = feuille_.valeur();
    if (!f)
        return;
    FeuilleDeDialogue* contenu = creerLaFeuille(*f);
    if (!contenu) {
        // A sheet that cannot be created empties the binding, so that asking for the same one
        // later counts as a change again. This calls the method back with no value, which returns
        // at once.
        feuille_.definir(std::nullopt);
        return;
    }
    // Chaque feuille garde les détentes qu'elle a choisies.
    FeuilleModale* modale = contenu->presenter(this);
    feuilleOuverte_ = modale;
    connect(modale, &QDialog::finished, this, [this, modale] {
        // When another sheet takes the place of this one, feuilleOuverte_ was emptied before close
        // was called, so this test fails and the new value of feuille_ is kept. If the user closes
        // the sheet, the test holds and the binding is cleared.
        if (feuilleOuverte_ == modale) {
            feuilleOuverte_ = nullptr;
            feuille_.definir(std::nullopt);
        }
        modale->deleteLater();
    });
}

FeuilleDeDialogue* DiscussionVue::creerLaFeuille(FeuilleDeDiscussion f) {
    // A null result tells montrerLaFeuille to clear the request. The default case of the switch
    // and a missing factory for composer sheets end the same way.
    if (!session_ || !fil_)
        return nullptr;
    QPointer<DiscussionVue> moi(this);
    if (const auto quelle = FeuillesDeDiscussion::versComposeur(f)) {
        if (!fabriqueDeFeuilleDuComposeur())
            return nullptr;
        // Les comptes remplacent la feuille, après le geste qui les demande.
        return fabriqueDeFeuilleDuComposeur()(*session_, *quelle, *fil_, [moi] {
            // The change waits for the next turn of the event loop because this callback comes
            // from the sheet itself, and setting the binding closes that sheet.
            QTimer::singleShot(0, moi, [moi] {
                if (moi)
                    moi->feuille_.definir(FeuilleDeDiscussion::comptes);
            });
        });
    }
    switch (f) {
    case FeuilleDeDiscussion::espaceTravail:
        if (fil_->detail())
            return EspaceTravailView::feuille(*session_, fil_->detail()->id);
        // Rien de chargé : une feuille vide.
        return new FeuilleQuorel(QStringLiteral("Fichiers de la discussion"), std::nullopt, std::nullopt, {},
                                 std::nullopt, {}, std::nullopt, TailleDeFeuille::etroite, false,
                                 Detentes{Detente::grande()}, new QWidget);
    case FeuilleDeDiscussion::reglages: {
        ReglagesDeLaDiscussion::Gestes gestes;
        // Ses rangées ouvrent des feuilles du composeur : seulement quand elles ont un contenu.
        if (fabriqueDeFeuilleDuComposeur())
            gestes.ouvrir = [moi](FeuilleDeDiscussion autre) {
                if (moi)
                    moi->feuille_.definir(autre);
            };
        // Renaming and moving need the id and title of a loaded conversation. Without one the
        // gestures stay empty, and moving also depends on deplacer_.
        if (fil_->detail()) {
            gestes.renommer = [moi] {
                if (moi)
                    moi->renommer();
            };
            if (deplacer_)
                gestes.deplacer = [moi] {
                    if (moi)
                        moi->deplacer();
                };
        }
        gestes.ouvrirLien = [](const QUrl& adresse) { Plateforme::OuvreurDeLiens::courant().ouvrir(adresse); };
        return ReglagesDeLaDiscussion::feuille(fil_, session_, std::move(gestes));
    }
    case FeuilleDeDiscussion::contexte:
        return new FeuilleDeContexte(*fil_);
    default:
        return nullptr;
    }
}

ConversationSummary DiscussionVue::resumePourLesFeuilles(const ConversationDetail& detail, bool rangement) {
    ConversationSummary c;
    c.id = detail.id;
    c.title = detail.title;
    c.origin = QStringLiteral("web");
    // Le résumé ne porte ni l'état de la réponse ni la lecture : seulement ce que les feuilles lisent.
    if (rangement)
        c.projectId = detail.projectId;
    return c;
}

void DiscussionVue::presenterAutre(FeuilleDeDialogue* feuille) {
    // The rename and move sheets are kept apart from feuille_: opening one replaces a previous
    // sheet of this kind but leaves the sheet of the binding, such as the settings they are opened
    // from, in place.
    if (autreFeuille_)
        autreFeuille_->close();
    auto* quorel = qobject_cast<FeuilleQuorel*>(feuille);
    FeuilleModale* modale = quorel ? presentationDeFeuille(this, quorel, quorel->taille(), Detentes{Detente::grande()}, false)
                                   : feuille->presenter(this);
    autreFeuille_ = modale;
    connect(modale, &QDialog::finished, modale, &QObject::deleteLater);
}

void DiscussionVue::renommer() {
    if (!session_ || !fil_ || !fil_->detail())
        return;
    QPointer<FilDeDiscussion> fil = fil_;
    // Le titre neuf se relit sur la conversation.
    presenterAutre(RenommerSheet::creer(*session_, resumePourLesFeuilles(*fil_->detail(), false),
                                        [fil]() -> QCoro::Task<> {
                                            if (fil)
                                                co_await fil->recharger(false);
                                        }));
}

void DiscussionVue::deplacer() {
    if (!session_ || !fil_ || !fil_->detail())
        return;
    QPointer<FilDeDiscussion> fil = fil_;
    presenterAutre(RangerSheet::creer(*session_, resumePourLesFeuilles(*fil_->detail(), true),
                                      [fil]() -> QCoro::Task<> {
                                          if (fil)
                                              co_await fil->recharger(false);
                                      }));
}

void DiscussionVue::consommer() {
    // Vidée d'abord : chaque demande part une fois.
    const std::optional<DemandeDEnvoi> d = demande_.valeur();
    if (!d)
        return;
    demande_.definir(std::nullopt);
    // d is a copy taken before the binding was emptied. Emptying it calls this method again, finds
    // no value and returns, so the request is sent once.
    envoyer(d->texte, d->recette);
}

void DiscussionVue::placerComposeur(QWidget* composeur) {
    // The view deletes the composer it replaces. Passing null removes the composer and leaves its
    // place empty.
    delete composeur_;
    composeur_ = composeur;
    if (composeur_)
        bande_->addWidget(composeur_);
}

void DiscussionVue::majLiensDesCartes() {
    if (!actions_)
        return;
    LiensDesCartes liens;
    if (porte_) {
        liens.noteOuverte = porte_->noteId;
        liens.allerAuBloc = porte_->allerAuBloc;
    }
    liens.ouvrirNote = [this](const QString& id) {
        // The handler is looked up at the time of the click, so the card uses what the surrounding
        // frame offers then, and does nothing if it offers none.
        if (const auto ouvrir = Chrome::valeurs(this).ouvrirNote)
            ouvrir(id);
    };
    actions_->definirLiens(std::move(liens));
}

QCoro::Task<> DiscussionVue::trancher(ActionEnAttente action, bool approuve, RetouchesDApprobation retouches) {
    QPointer<DiscussionVue> moi = this;
    QPointer<FilDeDiscussion> fil = fil_;
    if (!fil)
        co_return;
    std::optional<QString> bail = porte_ ? porte_->jeton : std::nullopt;
    FilDeDiscussion::Purger purger;
    // The open note is saved first only for an approval, since a refusal writes nothing into it.
    // The lease and this function are copied before the wait, during which porte_ may change.
    if (approuve && porte_ && porte_->purger)
        purger = porte_->purger;
    const bool applique = co_await fil->trancher(std::move(action), approuve, std::move(retouches), bail, purger);
    // The view or the thread may have been destroyed during the wait, so both are tested again
    // before a member is used.
    if (!applique || !moi || !fil)
        co_return;
    if (fil->enCours())
        ancrage_->reprendreLeBas();
    if (const auto note = fil->ancre()) {
        if (porte_ && porte_->synchroniser) {
            // Copied to a local variable because the call suspends: the function must stay alive
            // until it ends, even if porte_ is replaced meanwhile. Without a door, the modified
            // note is announced by a notification instead.
            const auto synchroniser = porte_->synchroniser;
            co_await synchroniser();
        }
        else
            CentreNotifications::defaut().poster(QStringLiteral("quorel.noteModifiee"),
                                                 {{QStringLiteral("objet"), note->noteId}});
    }
}

void DiscussionVue::suivreLOuverture() {
    const bool ouvre = fil_ && fil_->ouverture();
    // Pendant l'ouverture la liste se dessine transparente : elle garde sa place.
    Revelee::appliquer(zone_, !ouvre);
    ouverture_->setVisible(ouvre);
}

std::optional<double> DiscussionVue::hauteurMaxCarte() const {
    return ReglesDuFil::hauteurMaxCarte(QSizeF(size()));
}

ContexteDuMessage DiscussionVue::contexte(const Message& m) const {
    ContexteDuMessage c;
    if (!fil_)
        return c;
    if (fil_->detail())
        c.citations = fil_->detail()->citations;
    if (session_)
        if (const auto projet = session_->projetConnu(fil_->projetDuFil())) {
            c.couleurProjet = Marque::couleurProjet(projet->color);
            c.projet = *projet;
        }
    // Gathers what a row needs besides its message. The gestures that do not apply stay empty:
    // reporting needs a target and a session, and resuming needs a question of the user in a
    // thread that can be rewound.
    c.attente = fil_->attente(m.id);
    c.attenteEnVol = fil_->attenteEnVol().contains(m.id);
    QPointer<FilDeDiscussion> fil = fil_;
    const QString id = m.id;
    c.prendreMaintenant = [fil, id] {
        if (fil)
            fil->prendreMaintenant(id);
    };
    c.retirerDeLAttente = [fil, id] {
        if (fil)
            fil->retirerDeLAttente(id);
    };
    c.poursuivre = [this](const SuiteDAvis& s) { const_cast<DiscussionVue*>(this)->poursuivre(s); };
    c.signalement = fil_->signalement(m);
    if (c.signalement && session_)
        c.signaler = [moi = QPointer<DiscussionVue>(const_cast<DiscussionVue*>(this))](const CibleDeSignalement& cible) {
            if (moi)
                moi->signaler(cible);
        };
    c.ajouterALaNote = ajouterALaNote(m);
    c.ouvrirSource = [moi = QPointer<DiscussionVue>(const_cast<DiscussionVue*>(this))](const SourceKb& s) {
        if (moi)
            moi->ouvrirSource(s);
    };
    if (fil_->peutReprendre() && m.estDeLUtilisateur())
        c.reprendre = [moi = QPointer<DiscussionVue>(const_cast<DiscussionVue*>(this))](const Message& q) {
            if (moi)
                moi->reprendre(q);
        };
    return c;
}

DocumentTrouve DiscussionVue::documentCite(const QList<Citation>& citations, const QString& base,
                                           const QString& document) {
    DocumentTrouve d;
    d.knowledgeBase = base;
    d.document = QStringLiteral("Document cité");
    d.documentId = document;
    // Both the base and the reference must match, and the first match wins. Without one, the
    // document still opens under the general title set above.
    for (const Citation& c : citations)
        if (c.slug == base && c.ref == document) {
            d.document = c.title;
            break;
        }
    return d;
}

void DiscussionVue::suivreLien(const QUrl& url) {
    const QString lien = url.toString(QUrl::FullyEncoded);
    if (url.scheme() == QLatin1String("quorel-kb")) {
        liens_->suivre(lien);
        return;
    }
    // The search starts at the parent, so it looks for the policy of the surroundings and not for
    // the one this view owns. Without a parent or a policy around, the link falls back on the
    // view's own.
    PolitiqueDeLiens* autour = parentWidget() ? PolitiqueDeLiens::pour(parentWidget()) : nullptr;
    (autour ? autour : liens_)->suivre(lien);
}

void DiscussionVue::ouvrirDocumentCite(const QString& base, const QString& document) {
    QList<Citation> citations;
    if (fil_ && fil_->detail())
        citations = fil_->detail()->citations;
    montrerDocument(documentCite(citations, base, document));
}

std::optional<DocumentTrouve> DiscussionVue::documentDeLaSource(const SourceKb& source) {
    // A source without a reference cannot be opened: the empty result makes ouvrirSource do
    // nothing.
    const std::optional<QString> reference = source.reference();
    if (!reference)
        return std::nullopt;
    DocumentTrouve d;
    d.knowledgeBase = source.knowledgeBase;
    d.knowledgeBaseName = source.knowledgeBaseName;
    d.document = source.document;
    d.documentId = reference;
    d.sourceUrl = source.sourceUrl;
    return d;
}

void DiscussionVue::ouvrirSource(const SourceKb& source) {
    if (auto document = documentDeLaSource(source))
        montrerDocument(std::move(*document));
}

void DiscussionVue::montrerDocument(DocumentTrouve document) {
    documentCite_ = std::move(document);
    // The old sheet is only scheduled for deletion. feuilleDuDocument_ then takes the new one, and
    // the comparison in the finished handler keeps the old sheet from erasing the new document.
    if (feuilleDuDocument_)
        feuilleDuDocument_->deleteLater();
    if (!session_)
        return;
    auto* apercu = new ApercuDocumentView(*session_, *documentCite_, {}, false, {});
    auto* feuille = new FeuilleEnPile(TailleDeFeuille::moyenne, apercu);
    FeuilleModale* modale = feuille->presenterSur(this);
    feuilleDuDocument_ = modale;
    // Fermée, la feuille efface le document ; une autre venue entre-temps le garde.
    connect(modale, &QDialog::finished, this, [this, modale] {
        if (feuilleDuDocument_ == modale) {
            documentCite_.reset();
            feuilleDuDocument_ = nullptr;
        }
        modale->deleteLater();
    });
}

QList<ImageEtModele::Modele> DiscussionVue::modelesDuComposeur(const Session* session) {
    QList<ImageEtModele::Modele> modeles;
    // A model that does not say whether it reads images counts as one that does not. Before the
    // boot data arrive the list is empty, which garderLesImagesSelonLeModele takes as nothing to
    // decide yet.
    if (session && session->boot())
        for (const ChatModel& m : session->boot()->models)
            modeles << ImageEtModele::Modele{m.id, m.name, m.vision.value_or(false)};
    return modeles;
}

std::optional<QString> DiscussionVue::precisionDuDepot() const {
    if (!session_ || !session_->boot())
        return std::nullopt;
    // The model chosen for the thread comes first, then the default of the session.
    const QString modele = fil_ && fil_->modele() ? *fil_->modele() : session_->boot()->defaultModel;
    return ImageEtModele::precisionDeLaZoneDeDepot(modele, modelesDuComposeur(session_));
}

void DiscussionVue::surveillerLesImages() {
    const qsizetype images = saisie_ ? std::count_if(saisie_->pieces().begin(), saisie_->pieces().end(),
                                                     [](const PieceJointe& p) { return p.estImage(); })
                                     : 0;
    const std::optional<QString> modele = fil_ ? fil_->modele() : std::nullopt;
    if (images == imagesVues_ && modele == modeleVu_)
        return;
    // Both values are stored before the check, because it may change the pieces and come back
    // here. With 2 images and a model that cannot read them, definirPieces calls this method again
    // with 0; 0 is stored, there is no image left to remove, and the loop ends.
    imagesVues_ = images;
    modeleVu_ = modele;
    garderLesImagesSelonLeModele();
}

void DiscussionVue::garderLesImagesSelonLeModele() {
    if (!saisie_ || !fil_)
        return;
    const QList<ImageEtModele::Modele> modeles = modelesDuComposeur(session_);
    QList<PieceJointe> gardees, retirees;
    for (const PieceJointe& p : saisie_->pieces())
        (p.estImage() ? retirees : gardees) << p;
    // Without a known model no judgement is possible, so the images stay until the list arrives.
    // With no image there is nothing to remove and no message to show.
    if (modeles.isEmpty() || retirees.isEmpty())
        return;
    const ImageEtModele::Sort sort = ImageEtModele::sort(fil_->modele().value_or(QString()), modeles);
    if (sort.cas == ImageEtModele::Sort::Cas::joindre)
        return;
    // Pendant que le message est montré, les images retirées s'ajoutent aux premières.
    const auto& courant = Toasts::partage().courant();
    if (courant && courant->cle == cleImageNonLue)
        imagesEnSuspens_ << retirees;
    else
        imagesEnSuspens_ = retirees;
    saisie_->definirPieces(gardees);
    Toasts::Message m{.texte = sort.message, .nature = Toasts::Nature::avertissement, .cle = cleImageNonLue};
    if (sort.cas == ImageEtModele::Sort::Cas::proposer)
        m.action = Toasts::Action{sort.action, [moi = QPointer<DiscussionVue>(this), vers = sort.vers] {
                                      if (!moi || !moi->fil_)
                                          return;
                                      ReglagesDeSaisie r = moi->fil_->reglages();
                                      r.modele = vers;
                                      // The model is changed before the images come back. In the
                                      // other order, returning them would start the check with the
                                      // old model, which would take them out again.
                                      moi->fil_->definirReglages(r);
                                      if (moi->saisie_) {
                                          QList<PieceJointe> pieces = moi->saisie_->pieces();
                                          pieces << moi->imagesEnSuspens_;
                                          moi->imagesEnSuspens_.clear();
                                          moi->saisie_->definirPieces(pieces);
                                      }
                                  }};
    Toasts::partage().poser(std::move(m));
}

FeuilleModale* DiscussionVue::feuilleDuDocument() const {
    return feuilleDuDocument_;
}

void DiscussionVue::signaler(const CibleDeSignalement& cible) {
    // Ouverte tant que sa fenêtre se montre : fermée, une autre peut venir.
    if ((signalement_ && signalement_->isVisible()) || !session_)
        return;
    if (signalement_)
        signalement_->deleteLater();
    auto* feuille = new SignalementSheet(new SignalementDeNote(&session_->api(), cible), this);
    signalement_ = feuille->presenter(this);
}

std::function<void(const QString&)> DiscussionVue::ajoutALaNote() const {
    const auto note = fil_ ? fil_->noteDOrigine() : std::nullopt;
    if (!note || !session_)
        return {};
    if (porte_ && !porte_->peutAjouter)
        return {};
    const auto& detail = fil_->detail();
    // Only a value of false withdraws the offer; a thread not loaded yet, or one without an
    // anchor, does not.
    if (detail && detail->ancre && detail->ancre->peutAjouter == false)
        return {};
    std::optional<AjoutALaNote::Porte> porte;
    if (porte_)
        porte = AjoutALaNote::Porte{porte_->jeton, porte_->integrer};
    const QList<Citation> citations = detail ? detail->citations : QList<Citation>{};
    QPointer<Session> session = session_;
    // The function works on copies of the note, the citations and the door, and on a guarded
    // session. It can therefore be called by a row after the view has moved on.
    return [session, note = *note, citations, porte](const QString& texte) {
        if (session)
            lancerEnFond(AjoutALaNote::ajouter(session->api(), session, note, texte, citations, porte));
    };
}

std::function<void(const QString&)> DiscussionVue::ajouterALaNote(const Message& m) const {
    if (m.estDeLUtilisateur())
        return {};
    // L'hôte offre l'ajout sous la dernière réponse.
    const auto& detail = fil_->detail();
    if (ajoutSousLaReponse_ && detail) {
        // Going back from the end, the first message that is not the user's is the last answer.
        // For that one the row offers nothing, so that the gesture does not appear twice. fil_
        // must not be null here, which contexte has already checked.
        for (auto it = detail->messages.crbegin(); it != detail->messages.crend(); ++it)
            if (!it->estDeLUtilisateur()) {
                if (it->id == m.id)
                    return {};
                break;
            }
    }
    return ajoutALaNote();
}

void DiscussionVue::reprendre(Message m) {
    if (!fil_ || !fil_->rembobiner(m))
        return;
    // The thread has accepted the rewind; the reveal state held for the previous answer is cleared
    // before the question goes back to the composer.
    revelation_->definir(std::nullopt);
    if (saisie_) {
        // La question reprise revient au composeur ; ce que l'utilisateur y
        // avait écrit et joint reste, après elle.
        const QString question = m.recette ? m.recette->texte : m.content;
        const QString brouillon = saisie_->texte();
        // A question "Résume" and a draft "plus court" give "Résume", an empty line, then "plus
        // court". A draft made of blanks counts as empty and is replaced.
        saisie_->definirTexte(brouillon.trimmed().isEmpty() ? question : question + u"\n\n"_qs + brouillon);
    }
    if (composeur_)
        composeur_->setFocus();
    ancrage_->reprendreLeBas();
    // Les images de la question reviennent en pièces, une fois téléchargées.
    lancerEnFond([](QPointer<FilDeDiscussion> fil, QPointer<SaisieDuFil> saisie, Message q) -> QCoro::Task<> {
        // The thread, the input and the message are parameters and not captures: a coroutine keeps
        // its parameters in its own frame, whereas captures would disappear with this temporary
        // closure while the download is still running.
        if (!fil)
            co_return;
        const QList<PieceJointe> images = co_await fil->imagesAReprendre(q);
        // The images are added to the pieces present when the download ends, so what the user
        // attached meanwhile is kept.
        if (saisie && !images.isEmpty())
            saisie->definirPieces(saisie->pieces() + images);
    }(fil_, saisie_, m));
}

QWidget* DiscussionVue::creerLigneDEchec(const QString& texte) {
    return new MessageEchec(texte);
}

bool DiscussionVue::PoseDesRangees::vaut(const PoseDesRangees& autre) const {
    // isSharedWith compares the storage of the two lists, not their content, and so costs the same
    // for ten messages or a thousand. A list built anew with equal messages counts as different,
    // and the rows are then compared one by one. A field that changes the rows has to be added to
    // this comparison, or remplir would take its short path and leave them as they were.
    return messages.isSharedWith(autre.messages) && detail == autre.detail && MemesChamps::egaux(file, autre.file) &&
           enVol == autre.enVol && MemesChamps::egaux(provisoire, autre.provisoire) && reprendre == autre.reprendre &&
           tourServi == autre.tourServi && enCours == autre.enCours && toutBatir == autre.toutBatir &&
           place == autre.place && echec == autre.echec && erreur == autre.erreur;
}

void DiscussionVue::remplir() {
    if (!fil_)
        return;
    const auto& detail = fil_->detail();
    const auto& provisoire = fil_->provisoire();
    anciens_->setVisible(fil_->plusAnciens());
    anciens_->setEnabled(!fil_->chargementAnciens());
    anciens_->setText(fil_->chargementAnciens() ? QStringLiteral("Chargement…")
                                                : QStringLiteral("Messages précédents"));
    // The welcome piece shows for a conversation that does not exist yet: no id, nothing loaded,
    // and no question on its way.
    if (accueil_)
        accueil_->setVisible(!fil_->conversationId() && !detail && !provisoire);

    // Tells whether the server already reports the current turn. The provisional question is
    // placed before or after the running answer according to it.
    const bool tourServi = detail && detail->runStatus && detail->runStatus->enCours();
    Message questionProvisoire;
    if (provisoire) {
        questionProvisoire.id = idProvisoire;
        questionProvisoire.role = QStringLiteral("user");
        questionProvisoire.content = provisoire->texte;
        questionProvisoire.recette = provisoire->recette;
    }
    // Le lot garde la liste lue : les rangées qui attendent y lisent leur message.
    const QList<Message> lus = detail ? detail->messages : QList<Message>();
    const QList<MessageEnAttente> file = fil_->enAttente();
    const bool reprendre = fil_->peutReprendre();
    // The position given by the thread is limited to the number of messages, so the two loops
    // below cannot read beyond the list.
    const qsizetype place = detail ? std::min(fil_->placeDeLEnCours(), detail->messages.size()) : 0;
    const std::optional<QString> echec = detail && detail->runStatus && detail->runStatus->echoue()
                                             ? detail->runStatus->error
                                             : std::nullopt;

    // La réponse en cours, tirée du statut du tour (lu quand elle se bâtit).
    const auto contenuEnCours = [this] {
        // Reads the thread at the time of the call and not when remplir runs: the row of the
        // running answer may be built later, and it must then show the latest text.
        ContenuDeReponse c;
        const auto& detail = fil_->detail();
        const std::optional<RunStatus> run = detail ? detail->runStatus : std::nullopt;
        if (run) {
            c.activite = run->activity;
            c.texte = CitationToken::render(ReglesDuFil::texteEnCours(run), detail->citations);
            c.reprise = run->reprise.value_or(false);
            c.attenteDuModele = run->attenteDuModele;
        }
        // When neither the run nor the thread gives a start, the time at which the view was
        // created is used. Being fixed, it keeps the displayed wait from starting again at each
        // update.
        c.attente = ReglesDuFil::debutDeLAttente(run, fil_->debutDuTour().value_or(debutDeSecours_));
        return c;
    };

    // Les mêmes rangées (le fil a gardé ses messages, une relecture du sondage) :
    // seule la réponse en cours se met à jour, sans parcourir le fil.
    PoseDesRangees pose{lus,
                        detail.has_value(),
                        file,
                        fil_->attenteEnVol(),
                        provisoire ? std::optional<Message>(questionProvisoire) : std::nullopt,
                        reprendre,
                        tourServi,
                        fil_->enCours(),
                        QAccessible::isActive(),
                        place,
                        echec,
                        fil_->erreur()};
    if (pose_ && pose_->vaut(pose)) {
        // The cast relies on the builder below, which makes a CorpsDeReponse for the row with this
        // key. This is the usual path while an answer grows: the text changes but none of the
        // compared fields does.
        lignes_->mettreAJourSeule(
            idEnCours, [&](QWidget* w) { static_cast<CorpsDeReponse*>(w)->mettreAJour(contenuEnCours()); });
        poserSousLaReponse();
        return;
    }
    pose_ = std::move(pose);

    QList<Rangee> rangees;
    // Room for the messages and the four rows that may join them: the provisional question, the
    // running answer, the failure of the turn and the error of the thread.
    rangees.reserve((detail ? detail->messages.size() : 0) + 4);
    const auto ajouterMessages = [&](qsizetype debut, qsizetype fin) {
        for (qsizetype i = debut; i < fin; ++i) {
            const Message& m = lus[i];
            std::optional<MessageEnAttente> attente;
            for (const MessageEnAttente& e : file)
                if (e.messageId == m.id) {
                    attente = e;
                    break;
                }
            // Une question se refait quand « Reprendre » vient ou s'en va.
            rangees.append(Rangee{QString(), Rangee::Genre::message, &m, std::nullopt, QString(), std::move(attente),
                                  reprendre && m.estDeLUtilisateur()});
        }
    };
    const auto ajouterProvisoire = [&] {
        rangees << Rangee{idProvisoire, Rangee::Genre::provisoire, nullptr, questionProvisoire, {}, {}, false};
    };
    // The running answer is inserted among the messages. With 5 messages and a place of 4, the
    // order is the first four, the running answer, then the fifth, which is waiting behind it.
    if (detail)
        ajouterMessages(0, place);
    // As long as the turn is not reported by the server, the provisional question is the one being
    // answered and comes before the running answer. Once the turn is served, it is a further
    // question and goes after the waiting messages.
    if (!tourServi && provisoire)
        ajouterProvisoire();
    if (fil_->enCours())
        rangees << Rangee{idEnCours, Rangee::Genre::enCours, nullptr, std::nullopt, {}, {}, false};
    if (detail)
        ajouterMessages(place, detail->messages.size());
    if (tourServi && provisoire)
        ajouterProvisoire();
    if (echec)
        rangees << Rangee{idEchecDuTour, Rangee::Genre::echec, nullptr, std::nullopt, *echec, {}, false};
    if (fil_->erreur())
        rangees << Rangee{idErreur, Rangee::Genre::echec, nullptr, std::nullopt, *fil_->erreur(), {}, false};

    // Les rangées loin de la vue attendent sous une cale ; un lecteur d'écran les veut toutes.
    lignes_->definirToutBatir(pose_->toutBatir);
    // The width of the column less its margins, used for the height estimates. The floor of 200
    // gives usable estimates before the first layout, when the widget may still be very narrow.
    const int largeur = std::max(200, colonne_->parentWidget()->width() - 40);
    // A row may be built long after this call, when it comes near the view. The builder therefore
    // captures lus by value: this copy shares the storage that the lu pointers refer to and keeps
    // it alive, even if the thread replaces its detail.
    lignes_->poserPlusTard(
        rangees, [](const Rangee& r) -> const QString& { return r.cle(); },
        [this, contenuEnCours, lus](const Rangee& r) -> QWidget* {
            switch (r.genre) {
            case Rangee::Genre::message:
            case Rangee::Genre::provisoire: {
                auto* v = new MessageVue(r.message(), contexte(r.message()), variante_, session_, revelation_);
                // Notes the state this widget was built with. The updater compares it with the
                // wanted state, which cannot be read back from the message.
                etatsBatis_.insert(r.cle(), {r.attente, r.reprendre});
                connect(v, &MessageVue::lienActive, this, &DiscussionVue::lienActive);
                return v;
            }
            case Rangee::Genre::enCours: {
                auto* c = new CorpsDeReponse(contenuEnCours(), variante_, session_, {}, nullptr);
                connect(c, &CorpsDeReponse::lienActive, this, &DiscussionVue::lienActive);
                return c;
            }
            case Rangee::Genre::echec:
                return creerLigneDEchec(r.texte);
            }
            return nullptr;
        },
        [largeur](const Rangee& r) { return hauteurEstimee(r, largeur); },
        [&](QWidget* w, const Rangee& r) {
            switch (r.genre) {
            case Rangee::Genre::message:
            case Rangee::Genre::provisoire: {
                // Inchangée, la rangée reste telle quelle (son pli, sa sélection, sa copie).
                auto* v = static_cast<MessageVue*>(w);
                const auto bati = etatsBatis_.constFind(r.cle());
                // A row without a recorded state, or whose waiting entry or resume button has
                // changed, is refused for updating: these parts are set when the widget is made,
                // so a new one is needed.
                if (bati == etatsBatis_.cend() || bati->first != r.attente || bati->second != r.reprendre)
                    return false;
                // Une réponse servie à nouveau se met à jour en place : ses cartes gardent leur état.
                if (!MemesChamps::egaux(v->message(), r.message()))
                    return v->mettreAJour(r.message(), contexte(r.message()));
                // The message is the same, but its waiting entry may have started or finished an
                // operation; this state alone is passed on, and the rest of the row is left
                // untouched.
                if (v->attente())
                    v->attente()->definirEnVol(fil_->attenteEnVol().contains(r.cle()));
                return true;
            }
            case Rangee::Genre::enCours:
                static_cast<CorpsDeReponse*>(w)->mettreAJour(contenuEnCours());
                return true;
            case Rangee::Genre::echec:
                static_cast<MessageEchec*>(w)->definirTexte(r.texte);
                return true;
            }
            return false;
        });

    // Les rangées parties n'ont plus d'état à garder.
    if (etatsBatis_.size() > rangees.size()) {
        QSet<QString> ids;
        for (const Rangee& r : rangees)
            ids.insert(r.cle());
        // Done only when there are more recorded states than rows, which spares the set on
        // ordinary updates. A key that left and comes back is then built afresh.
        etatsBatis_.removeIf([&](const auto& e) { return !ids.contains(e.key()); });
    }
    poserSousLaReponse();
}

void DiscussionVue::poserSousLaReponse() {
    // Sous la dernière réponse, la pièce de l'hôte.
    const auto& detail = fil_->detail();
    const Message* derniere = nullptr;
    if (detail)
        for (auto it = detail->messages.crbegin(); it != detail->messages.crend(); ++it)
            if (!it->estDeLUtilisateur()) {
                derniere = &*it;
                break;
            }
    // The piece belongs to one answer. When the last answer has another id, or there is none, the
    // old piece is deleted and the host is asked for a new one; while the id stays the same, the
    // piece and its state are kept.
    if (!derniere || derniere->id != sousLaReponseDe_) {
        delete std::exchange(sousLaReponse_, nullptr);
        sousLaReponseDe_.clear();
        if (derniere && pieces_.sousLaReponse) {
            sousLaReponse_ = pieces_.sousLaReponse(*derniere);
            if (sousLaReponse_) {
                sousLaReponseDe_ = derniere->id;
                colonne_->addWidget(sousLaReponse_);
            }
        }
    }
    // Reposée au bout seulement si elle n'y est plus (la retirer refait toute la pile).
    if (sousLaReponse_ && colonne_->indexOf(sousLaReponse_) != colonne_->count() - 1) {
        colonne_->removeWidget(sousLaReponse_);
        colonne_->addWidget(sousLaReponse_);
    }
}

void DiscussionVue::poserLAnneau() {
    QWidget* rangee = nullptr;
    if (const auto& id = ancrage_->surligne())
        rangee = lignes_->rangee(*id);
    // The event filter follows the surrounded row, so that this view hears about the moves of one
    // row at a time and the ring does not chase the previous one.
    if (cerne_ != rangee) {
        if (cerne_)
            cerne_->removeEventFilter(this);
        cerne_ = rangee;
        if (cerne_)
            cerne_->installEventFilter(this);
    }
    auto* anneau = static_cast<AnneauDuMessage*>(anneau_);
    // No message is highlighted, or its row is not available. The geometry is left as it is so
    // that the ring fades out where it was.
    if (!rangee) {
        anneau->effacer();
        return;
    }
    const int e = AnneauDuMessage::ecart;
    // The ring and the rows share the column as parent, so their coordinates agree. A row at 20,
    // 100 of 900 by 200 gives a ring at 10, 90 of 920 by 220.
    anneau->setGeometry(rangee->geometry().adjusted(-e, -e, e, e));
    anneau->montrer();
    // Rows built after the ring would otherwise be stacked above it and hide its line where they
    // overlap.
    anneau->raise();
}

bool DiscussionVue::eventFilter(QObject* objet, QEvent* evenement) {
    // La rangée cernée bouge ou change de taille : l'anneau la suit.
    if (objet == cerne_ && (evenement->type() == QEvent::Resize || evenement->type() == QEvent::Move)) {
        // The new height goes to the anchor first: while the message is still settling, this
        // places it again, and the ring is then drawn around the position reached.
        if (ancrage_->surligne())
            ancrage_->mesure(cerne_->height());
        poserLAnneau();
    }
    return QWidget::eventFilter(objet, evenement);
}

void DiscussionVue::chargerAnciensSiEnHaut() {
    // Each of these states would make a load useless or double. Scrolling calls this method at
    // every step, so the test of a load in progress is what keeps one page from being requested
    // again and again.
    if (!fil_ || !fil_->plusAnciens() || fil_->premierChargement() || fil_->ouverture() ||
        fil_->chargementAnciens())
        return;
    // Le bouton des messages précédents vient en vue : la page d'avant se charge.
    const int haut = anciens_->mapTo(zone_->widget(), QPoint(0, 0)).y() - zone_->verticalScrollBar()->value();
    // haut is the position of the button in the view. At 24 in the content with the bar at 40 it
    // is -16; with a height of 30 the lower edge is at 14, still visible, so the page loads. With
    // the bar at 60 the edge is at -6 and nothing happens.
    if (haut + anciens_->height() > 0 && haut < zone_->viewport()->height())
        lancerEnFond(ancrage_->chargerAnciens());
}

bool DiscussionVue::envoyer(std::optional<QString> texte, std::optional<RecetteLancee> recette,
                            std::optional<qint64> niveau) {
    if (!fil_)
        return false;
    // 1. La question, du composeur ou donnée.
    QString t;
    QList<PieceJointe> pieces;
    std::optional<RecetteEnAttente> deLaSaisie;
    const QString tape = saisie_ ? saisie_->texte() : QString();
    if (texte) {
        // A text given by the caller goes without the composer: its draft and its pieces are
        // neither sent nor emptied.
        t = *texte;
    } else {
        const auto lu = RecetteAttente::duTexte(tape);
        t = lu.texte;
        if (saisie_)
            pieces = saisie_->pieces();
        // A recipe given by the caller takes precedence over the one written in the field. One
        // that the thread does not know still goes out, under a default name and without being
        // counted as writing to a note.
        if (!recette && lu.recette) {
            deLaSaisie = fil_->recettesConnues().value(
                *lu.recette, RecetteEnAttente{*lu.recette, RecetteDeMessage::nomParDefaut, false});
            recette = RecetteLancee{deLaSaisie->id, deLaSaisie->libelle};
        }
    }
    // 2. Rien à envoyer ; 3. un envoi en cours.
    if (!recette && t.trimmed().isEmpty() && pieces.isEmpty())
        return false;
    if (fil_->envoi())
        return false;
    // 4. La note où ancrer une recette lancée du composeur.
    std::optional<QString> noteDeCreation;
    // Looked for only when the recipe comes from the composer. A caller that supplies the text has
    // no note to be read from the field.
    if (recette && !texte)
        noteDeCreation = RecetteAttente::noteAAncrer(t, fil_->estNeuve(), fil_->ancre().has_value());
    // 5. Une recette qui écrit une note, sans note où l'écrire.
    if (deLaSaisie && deLaSaisie->ecrit && !fil_->aUneNote() && !noteDeCreation) {
        // The refusal comes before the composer is emptied, so the user keeps the text and can add
        // the note to it.
        Toasts::partage().poser({.texte = texteRecetteNote, .nature = Toasts::Nature::avertissement});
        return false;
    }
    // 6. Le composeur se vide.
    if (!texte && saisie_) {
        // t, pieces and tape were copied above, so emptying the input does not touch what is about
        // to be sent.
        saisie_->definirTexte(QString());
        saisie_->definirPieces({});
    }
    ancrage_->reprendreLeBas();
    // 8. Ce qui n'est pas parti revient, là où rien n'a été tapé ni joint depuis.
    FilDeDiscussion::Rendre rendre;
    if (!texte && saisie_) {
        // Gives back tape, the text as it was typed, and not t, from which the recipe has been
        // taken out: the user finds the recipe in the field again. Text and pieces are tested
        // separately, so a new draft does not prevent the pieces from returning.
        rendre = [saisie = QPointer<SaisieDuFil>(saisie_), tape](const QString&, const QList<PieceJointe>& p) {
            if (!saisie)
                return;
            if (saisie->texte().isEmpty())
                saisie->definirTexte(tape);
            if (saisie->pieces().isEmpty())
                saisie->definirPieces(p);
        };
    }
    // La note ouverte à côté est enregistrée d'abord, quand le fil lui est ancré.
    FilDeDiscussion::Purger purger;
    if (porte_ && fil_->ancre() && porte_->purger)
        purger = porte_->purger;
    // The result comes from the thread. The earlier exits return false with the composer intact,
    // which lets the caller know that nothing was sent.
    return fil_->envoyer(t, pieces, recette, noteDeCreation, niveau, std::move(purger), std::move(rendre));
}

void DiscussionVue::poursuivre(const SuiteDAvis& suite) {
    revelation_->definir(std::nullopt);
    // The text is given, so this takes the path that leaves the draft of the composer alone.
    envoyer(suite.message, std::nullopt, suite.niveau);
}

QStringList DiscussionVue::ordre() const {
    return lignes_->ordre();
}

QWidget* DiscussionVue::rangee(const QString& id) const {
    return lignes_->rangee(id);
}

MessageVue* DiscussionVue::message(const QString& id) const {
    // Null for a key that is not a message, such as the running answer or a failure line, as well
    // as for an unknown one.
    return qobject_cast<MessageVue*>(lignes_->rangee(id));
}

bool DiscussionVue::rangeeBatie(const QString& id) const {
    return lignes_->batie(id);
}

void DiscussionVue::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // poserSur compares the height of a message with this one to choose between top and centre, so
    // it has to follow the size of the view.
    ancrage_->definirHauteurFil(zone_->viewport()->height());
}

void DiscussionVue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. The images are checked only when the program itself shows the view.
    if (!e->spontaneous())
        garderLesImagesSelonLeModele();
    ancrage_->definirHauteurFil(zone_->viewport()->height());
    if (session_)
        lancerEnFond(session_->chargerProfilSiBesoin());
    // A request set before the view was connected to its binding emitted nothing that it could
    // hear; it is picked up here.
    consommer();
}
