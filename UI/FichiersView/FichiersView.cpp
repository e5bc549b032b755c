/*
 * Lists the user's files in a card and lets them be opened, downloaded, resumed, shared or
 * deleted. The view asks the model to load when shown, and state changes make the loading area
 * call contenu, which builds one row per file. Rows handle downloads and sharing through the
 * model, but hand opening and deletion to the view through callbacks. Deletion passes through a
 * binding watched by a confirmation. A row chooses between one line and two levels from its width
 * alone, using measures that hiding a button does not alter.
 */
#include "UI/FichiersView/FichiersView.h"
#include "UI/ChiffresTabulaires.h"

#include "UI/FichiersView/BoutonReprendreFichier.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "Plateforme/Horloge.h"
#include "UI/ApercuFichierView/ApercuFichierSheet.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VignetteFichier.h"
#include "UI/FichiersView/FeuilleLienDeFichier.h"
#include "UI/Partage/LivraisonDeFichier.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// ---- BoutonVignetteFichier ----

BoutonVignetteFichier::BoutonVignetteFichier(const GeneratedFile& fichier, QWidget* parent) : BoutonBase(parent) {
    BoutonNu::habiller(this);
    setAccessibleName(QStringLiteral("Voir ") + fichier.filename);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* image = new VignetteDeListe(fichier.vignetteUrl, this);
    l->addWidget(image);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The size is that of the layout around the thumbnail, and the Fixed policy holds the button to
// it.
QSize BoutonVignetteFichier::sizeHint() const {
    return layout()->sizeHint();
}

// Paints just the keyboard focus ring; the picture is a child widget that draws itself.
void BoutonVignetteFichier::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()).adjusted(1, 1, -1, -1), 8);
}

// ---- RangeeFichier ----

RangeeFichier::RangeeFichier(GeneratedFile fichier, FichiersModele* modele, std::function<void()> voir,
                             std::function<void()> supprimer, QWidget* parent)
    : QWidget(parent), fichier_(std::move(fichier)), modele_(modele) {
    setObjectName(QStringLiteral("fichier:") + fichier_.id);
    // Deux étages : l'identité (et les actions quand tout tient), puis les actions seules.
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(10);
    haut_ = new QHBoxLayout;
    haut_->setSpacing(12);
    pile->addLayout(haut_);
    bas_ = new QHBoxLayout;
    bas_->setSpacing(0);
    bas_->addStretch(1);
    pile->addLayout(bas_);

    // L'identité : la vignette, le nom et la ligne des détails.
    identite_ = new QWidget(this);
    auto* id = new QHBoxLayout(identite_);
    id->setContentsMargins(0, 0, 0, 0);
    id->setSpacing(10);
    vignette_ = new BoutonVignetteFichier(fichier_, identite_);
    // The thumbnail receives the session's API from the model; without a model it is left as
    // built.
    if (modele_)
        if (auto* v = vignette_->findChild<VignetteDeListe*>())
            v->utiliser(&modele_->session().api());
    connect(vignette_, &QAbstractButton::clicked, this, [voir] { voir(); });
    id->addWidget(vignette_, 0, Qt::AlignTop);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(2);
    auto* nom = new Texte(fichier_.filename, Typographie::texte(14, QFont::Medium), &Palette::encre, identite_);
    nom->setObjectName(QStringLiteral("nom"));
    // Plain text keeps a file name that contains tags as it was written.
    nom->setTextFormat(Qt::PlainText);
    nom->setWordWrap(true);
    // Room for two lines and 2 spare pixels: a line spacing of 17 gives 36. A longer name is cut
    // off there rather than making the row taller.
    nom->setMaximumHeight(QFontMetrics(nom->font()).lineSpacing() * 2 + 2);
    // largeurDeLaLigne counts on this same width, so both must use the one constant.
    nom->setMinimumWidth(largeurMinimaleDuNom);
    textes->addWidget(nom);
    meta_ = new Texte(FichiersModele::meta(fichier_, Plateforme::Horloge::courante().maintenant()),
                      Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)), &Palette::encreAttenuee,
                      identite_);
    meta_->setObjectName(QStringLiteral("meta"));
    meta_->setTextFormat(Qt::PlainText);
    // Une longue origine passe à la ligne : la disposition de la rangée ne tient qu'à la largeur offerte.
    meta_->setWordWrap(true);
    textes->addWidget(meta_);
    textes->addStretch(1);
    id->addLayout(textes, 1);
    id->addSpacing(8);

    // Les actions : les boutons, ou la progression du téléchargement.
    actions_ = new QWidget(this);
    auto* a = new QHBoxLayout(actions_);
    a->setContentsMargins(0, 0, 0, 0);
    a->setSpacing(0);
    boutons_ = new QWidget(actions_);
    auto* b = new QHBoxLayout(boutons_);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(6);
    voir_ = new BoutonCompact(QStringLiteral("Voir"), std::nullopt, false, false, true, false, 40, voir, std::nullopt,
                              boutons_);
    b->setAlignment(Qt::AlignVCenter);
    b->addWidget(voir_, 0, Qt::AlignVCenter);
    // The download callbacks keep a weak model and their own copy of the file, because they run
    // long after this constructor has returned.
    QPointer<FichiersModele> m = modele_;
    const GeneratedFile f = fichier_;
    const auto original = [m, f] {
        if (m)
            m->telecharger(f, false);
    };
    // Stays empty unless the file has a PDF address. With one, the button gets two actions: the
    // original (false) and the PDF (true).
    std::optional<ChoixDeTelechargement> choix;
    if (fichier_.pdfUrl)
        choix = ChoixDeTelechargement{fichier_, original, [m, f] {
                                          if (m)
                                              m->telecharger(f, true);
                                      }};
    telecharger_ = new BoutonCompact(QStringLiteral("Télécharger"), std::nullopt, false, false, true, false, 40,
                                     original, choix, boutons_);
    telecharger_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->addWidget(telecharger_, 0, Qt::AlignVCenter);
    // A missing value counts as not resumable. The button is then not created, which is why
    // largeurDeLaLigne tests its pointer.
    if (fichier_.reprenable.value_or(false) && modele_) {
        reprendre_ = new BoutonReprendreFichier(fichier_, &modele_->session(), BoutonRond::Allure::nu, 32, boutons_);
        b->addWidget(reprendre_, 0, Qt::AlignVCenter);
    }
    partager_ = new BoutonRond(Picto::partager, BoutonRond::Allure::nu, 32, std::nullopt,
                               QStringLiteral("Partager par un lien public"), boutons_);
    partager_->setObjectName(QStringLiteral("partager"));
    connect(partager_, &QAbstractButton::clicked, this, [this] {
        if (!modele_)
            return;
        // The sheet gets the window as parent rather than this row, whose life is tied to the
        // list's current content.
        auto* feuille = new FeuilleLienDeFichier(modele_->session(), fichier_, window());
        feuille->presenter(window());
    });
    b->addWidget(partager_, 0, Qt::AlignVCenter);
    supprimer_ = new BoutonRond(Picto::corbeille, BoutonRond::Allure::nu, 32, &Palette::destructif,
                                QStringLiteral("Supprimer ") + fichier_.filename, boutons_);
    connect(supprimer_, &QAbstractButton::clicked, this, [supprimer] { supprimer(); });
    b->addWidget(supprimer_, 0, Qt::AlignVCenter);
    a->addWidget(boutons_);

    progression_ = new QWidget(actions_);
    progression_->setObjectName(QStringLiteral("progression"));
    auto* p = new QHBoxLayout(progression_);
    p->setContentsMargins(0, 0, 0, 0);
    p->setSpacing(8);
    rouet_ = new Rouet(18, std::nullopt, progression_);
    p->addWidget(rouet_, 0, Qt::AlignCenter);
    preparation_ = new Texte(QStringLiteral("Préparation du PDF…"), Typographie::texte(12, QFont::Normal),
                             &Palette::encreAttenuee, progression_);
    p->addWidget(preparation_, 0, Qt::AlignVCenter);
    a->addWidget(progression_);
    actions_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The signal is shared by the rows and carries a file id; a row reacts to its own.
    if (modele_)
        connect(modele_, &FichiersModele::telechargementChange, this, [this](const QString& id) {
            if (id == fichier_.id)
                suivreTelechargement();
        });
    // A row may be built while its file is already downloading, so the state is read now instead
    // of waiting for a signal.
    suivreTelechargement();
    disposer(true);
}

// Gives the smallest width at which identity and actions fit side by side. The gaps repeat the
// layouts' spacings: 10 + 8 + 12 + 18 = 48, or 54 with the resume button, plus the widgets. The
// buttons are measured one by one, hidden or not, so the threshold is the same in both
// arrangements. Were it to drop from 500 to 434 once "Voir" is hidden, a row 450 wide would flip
// back and forth.
int RangeeFichier::largeurDeLaLigne() const {
    // Le nom se replie sur deux lignes, la ligne des détails aussi : ni l'un ni l'autre ne choisit la disposition.
    const int textes = largeurMinimaleDuNom;
    const int identite = vignette_->sizeHint().width() + 10 + textes + 8;
    const int boutons = voir_->sizeHint().width() + 6 + telecharger_->sizeHint().width() + 6 +
                        partager_->sizeHint().width() + 6 + supprimer_->sizeHint().width() +
                        (reprendre_ ? reprendre_->sizeHint().width() + 6 : 0);
    return identite + 12 + boutons;
}

// La hauteur de la disposition que prendrait cette largeur (le parent la demande avant de poser la rangée).
int RangeeFichier::heightForWidth(int largeur) const {
    const auto hauteur = [](const QWidget* w, int l) {
        return w->hasHeightForWidth() ? w->heightForWidth(l) : w->sizeHint().height();
    };
    const QSize actions = actions_->sizeHint();
    // Side by side, the taller part decides; stacked, the heights and the gap of 10 add up. An
    // identity 60 high with actions 40 high gives 60 or 110.
    if (largeur >= largeurDeLaLigne())
        return std::max(hauteur(identite_, largeur - 12 - actions.width()), actions.height());
    return hauteur(identite_, largeur) + 10 + actions.height();
}

// Tous les parents ne demandent pas la hauteur pour une largeur : la hauteur
// proposée suit la disposition du moment.
QSize RangeeFichier::sizeHint() const {
    // On one line the row proposes its threshold width and the height that goes with it; on two
    // levels the height is worked out for the width it really has.
    const int l = largeurDeLaLigne();
    return {l, heightForWidth(large_ ? l : width())};
}

void RangeeFichier::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The arrangement is settled before the height is computed, because disposer shows or hides
    // "Voir" and so changes the size of the actions.
    disposer(width() >= largeurDeLaLigne());
    // La hauteur suit la disposition prise, même sous un parent qui ne demande que la taille proposée.
    if (const int h = heightForWidth(width()); minimumHeight() != h)
        setMinimumHeight(h);
}

// Moves the single actions widget between the upper and lower levels instead of keeping two copies
// of the buttons.
void RangeeFichier::disposer(bool large) {
    // An empty upper level marks the first call, which must go through whatever large_ holds.
    if (large == large_ && haut_->count() > 0)
        return;
    large_ = large;
    // Removing a widget from a layout that does not hold it does nothing, so there is no need to
    // know where the actions were.
    haut_->removeWidget(actions_);
    bas_->removeWidget(actions_);
    if (haut_->indexOf(identite_) < 0)
        haut_->addWidget(identite_, 1, Qt::AlignTop);
    // On two levels "Voir" gives up its room; the thumbnail still runs the same callback.
    voir_->setVisible(large);
    if (large)
        haut_->addWidget(actions_, 0, Qt::AlignTop);
    else
        bas_->addWidget(actions_, 0, Qt::AlignVCenter);
    updateGeometry();
}

// Swaps the buttons for the progress display according to the model. Without a model the row
// counts as not downloading, and the sentence about the PDF appears solely during a PDF download.
void RangeeFichier::suivreTelechargement() {
    const bool enCours = modele_ && modele_->telechargement(fichier_.id);
    const bool pdf = enCours && modele_->pdfEnCours(fichier_.id);
    boutons_->setVisible(!enCours);
    progression_->setVisible(enCours);
    preparation_->setVisible(pdf);
    // Le rouet seul tient dans une boîte de 90 × 40 ; avec la phrase, 40 de haut.
    if (pdf) {
        // The other branch fixes both the minimum and the maximum at 90 wide, so the maximum has
        // to be lifted here or the sentence would be squeezed.
        progression_->setMinimumSize(0, 40);
        progression_->setMaximumSize(QWIDGETSIZE_MAX, 40);
    } else {
        progression_->setFixedSize(90, 40);
    }
}

// ---- FichiersView ----

QString FichiersView::descriptionDeSuppression(const GeneratedFile& f) {
    return QStringLiteral("« ") + f.filename +
           QStringLiteral(" » sera effacé définitivement. Le lien de téléchargement ") +
           QStringLiteral("déjà partagé indiquera qu'il a été supprimé.");
}

FichiersView::FichiersView(Session& session, QWidget* parent)
    : QWidget(parent), modele_(new FichiersModele(session, this)) {
    setObjectName(QStringLiteral("fichiers"));
    setAccessibleName(titre);
    QPointer<FichiersModele> modele(modele_);
    // The loading area and the screen frame receive this same function, so a reload from either
    // takes one path.
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger(false);
    };
    charge_ = new ChargeDe<FichiersModele::Liste>([] { return new FantomeCartes(3, 3); }, recharger,
                                                  [this](const FichiersModele::Liste& l) { return contenu(l); });
    ecran_ = new EcranPousse(titre, aide, recharger, charge_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);
    connect(modele_, &FichiersModele::etatChange, this, [this] { charge_->definirEtat(modele_->etat()); });
    connect(modele_, &FichiersModele::suiteChange, this, &FichiersView::suivreLaSuite);
    // The ready file's path goes into fichierLocal_, the binding given to LivraisonDeFichier
    // below; that binding is the link between download and delivery.
    connect(modele_, &FichiersModele::fichierPret, this, [this](const QString& c) { fichierLocal_.definir(c); });
    new LivraisonDeFichier(this, fichierLocal_);
    // A row's delete button merely fills aSupprimer_. The model is asked to delete from the
    // confirmation's callback, with the file that was put there.
    confirmationQuorel<GeneratedFile>(this, QStringLiteral("Supprimer ce fichier ?"), aSupprimer_,
                                      &FichiersView::descriptionDeSuppression, QStringLiteral("Supprimer"), true,
                                      QStringLiteral("Annuler"), nullptr, [modele](const GeneratedFile& f) {
                                          if (modele)
                                              lancerEnFond(modele->supprimer(f));
                                      });
    // The model was created before its signal was connected, so its present state is handed over
    // once here.
    charge_->definirEtat(modele_->etat());
}

// Coming back to this screen loads the list again; shows caused by the window system, such as
// restoring the window, do not.
void FichiersView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous())
        lancerEnFond(modele_->charger(false));
}

// Looks the rows up in the widget tree at the time of the call, so there is no separate list to
// keep in step when the content is rebuilt.
QList<RangeeFichier*> FichiersView::rangees() const {
    return charge_->findChildren<RangeeFichier*>();
}

void FichiersView::voir(const GeneratedFile& f) {
    auto* feuille = new ApercuFichierSheet(modele_->session(), f, window());
    feuille->presenter(window());
}

QWidget* FichiersView::contenu(const FichiersModele::Liste& liste) {
    // Cleared before the early return: the button belongs to the previous content, and
    // suivreLaSuite must not touch it when the new content has none.
    plus_ = nullptr;
    if (liste.isEmpty())
        return new EtatVide(vide, std::nullopt);
    auto* w = new QWidget;
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    auto* carte = new Carte(14.0, false, w);
    carte->contenu()->setSpacing(12);
    // The count comes from the model's total, not from the list's length, since the list may hold
    // just the first part.
    auto* compte = new Texte(FichiersModele::compte(modele_->total()), Typographie::texte(13, QFont::DemiBold),
                             &Palette::encre, carte);
    compte->setObjectName(QStringLiteral("compte"));
    carte->contenu()->addWidget(compte);
    bool premier = true;
    for (const GeneratedFile& f : liste) {
        // The separator precedes each row but the first, so three files get two separators and
        // none trails at the end.
        if (!premier)
            carte->contenu()->addWidget(new Separateur(carte));
        premier = false;
        // The callbacks check that the view still exists and carry their own copy of the file, as
        // the loop variable refers to a list that may be replaced.
        QPointer<FichiersView> ici(this);
        carte->contenu()->addWidget(new RangeeFichier(
            f, modele_,
            [ici, f] {
                if (ici)
                    ici->voir(f);
            },
            [ici, f] {
                if (ici)
                    ici->aSupprimer_.definir(f);
            },
            carte));
    }
    colonne->addWidget(carte);
    if (modele_->resteAAfficher()) {
        plus_ = new BoutonDiscret(QStringLiteral("Afficher plus"), std::nullopt, 44, false, w);
        plus_->setObjectName(QStringLiteral("afficherPlus"));
        QPointer<FichiersModele> modele(modele_);
        connect(plus_, &QAbstractButton::clicked, this, [modele] {
            if (modele)
                lancerEnFond(modele->afficherPlus());
        });
        colonne->addWidget(plus_);
    }
    // A content rebuilt while more files are being fetched gets a new button, which must show the
    // busy state at once.
    suivreLaSuite();
    return w;
}

// The button is null when the list is empty or has nothing left to show, and there is then nothing
// to update.
void FichiersView::suivreLaSuite() {
    if (plus_)
        plus_->definirEnCours(modele_->suiteEnCours());
}
