/*
 * Runs the document search screen: a field, a facet button with its chips, a results area and a
 * menu for the number of results. The field, the chips and the menu write to modele_, whose
 * signals come back to refresh the widgets, so no widget updates another directly. Previews and
 * discussions are pushed on pile_ over the root screen. Two flags record whether a discussion is
 * open, one for those started here and one for those started from a preview, and signalerLeFil
 * reports them as one.
 */
#include "RechercheView.h"

#include "Core/Recherche/FiltresDeRecherche.h"
#include "Core/Session/Session.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/RechercheView/ApercuDocumentView.h"
#include "UI/RechercheView/CartePassage.h"
#include "UI/RechercheView/FiltresSheet.h"
#include "UI/RechercheView/PiecesDeRecherche.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>

#include <cmath>

namespace {

using PiecesDeRecherche::texte;

// La pastille du nombre de valeurs choisies, au coin du bouton des facettes.
class Badge final : public QWidget {
public:
    // The badge is at least as wide as it is high. With a text height of 12 the side is max(16,
    // 14) = 16; a digit 7 wide needs 15 and gives a 16 by 16 disc, while a text 13 wide gives a
    // capsule of 21 by 16. Clicks pass through to the button below.
    Badge(int nombre, QWidget* parent) : QWidget(parent), texte_(QString::number(nombre)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QFontMetricsF m(Typographie::texte(10, QFont::DemiBold));
        const int cote = int(std::ceil(std::max(16.0, m.height() + 2)));
        setFixedSize(std::max(cote, int(std::ceil(m.horizontalAdvance(texte_) + 8))), cote);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(forme, Theme::couleur(&Palette::encre, this));
        p.setPen(Theme::couleur(&Palette::fond, this));
        // Must stay the same font as the one measured in the constructor, or the number may no
        // longer fit the fixed size.
        p.setFont(Typographie::texte(10, QFont::DemiBold));
        p.drawText(rect(), Qt::AlignCenter, texte_);
    }

private:
    QString texte_;
};

// Une puce de valeur choisie : la valeur et la croix, sur une capsule.
class Puce final : public PiecesDeRecherche::ZoneBouton {
public:
    Puce(const QString& valeur, QWidget* parent) : ZoneBouton(parent) {
        setAccessibleName(QStringLiteral("Retirer le filtre ") + valeur);
        BoutonQuorel::habiller(this);
        setFixedHeight(30);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(10, 0, 10, 0);
        l->setSpacing(5);
        auto* t = texte(valeur, 12, QFont::DemiBold, &Palette::encre, this);
        t->setWordWrap(false);
        l->addWidget(t);
        auto* croix = new PictoVue(Picto::croix, 11, std::nullopt, std::nullopt, this);
        croix->definirRole(&Palette::encreAttenuee);
        croix->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(croix);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            // The inner block ends this painter before the base class opens its own: Qt does not
            // allow two active painters on one widget. The base then draws the focus ring over the
            // capsule.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath forme;
            // The half-pixel inset keeps the smoothed edge inside the widget. At a height of 30
            // the shape is 29 high and its radius 14.5.
            const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            forme.addRoundedRect(r, r.height() / 2, r.height() / 2);
            p.fillPath(forme, Theme::couleur(&Palette::lavis, this));
        }
        ZoneBouton::paintEvent(e);
    }
};

// Gives the loading ghosts the side margins that resultats sets on its own widget, so both line
// up.
QWidget* avecMarges(QWidget* w, int horizontale) {
    auto* porte = new QWidget;
    auto* l = new QVBoxLayout(porte);
    l->setContentsMargins(horizontale, 0, horizontale, 0);
    l->addWidget(w);
    return porte;
}

}  // namespace

QString RechercheView::libelleFiltres(qsizetype choisis) {
    return choisis == 0 ? QStringLiteral("Filtrer par facette") : QStringLiteral("%1 filtre(s) actif(s)").arg(choisis);
}

QString RechercheView::libelleProfondeur(int profondeur) {
    return QStringLiteral("%1 résultats").arg(profondeur);
}

// Builds the menu anew from the depth it is given, ticking the matching entry. For a depth of 10
// the entry's title is its name followed by " · 10 résultats". The closing entry is help text and
// has no action.
ElementsMenu RechercheView::choixDeProfondeur(int profondeur, std::function<void(int)> choisir) {
    ElementsMenu e{ElementMenu::groupe(QStringLiteral("Nombre de résultats"))};
    for (const auto& p : RechercheDocumentsModele::profondeurs()) {
        ElementMenu a;
        a.titre = p.nom + QStringLiteral(" · ") + libelleProfondeur(p.valeur);
        a.coche = p.valeur == profondeur;
        // Copied because the action runs long after the loop variable is gone.
        const int v = p.valeur;
        a.action = [choisir, v] {
            if (choisir)
                choisir(v);
        };
        e.append(a);
    }
    e.append(ElementMenu::separateur());
    ElementMenu aide;
    aide.genre = ElementMenu::Genre::aide;
    aide.titre = aideProfondeur;
    e.append(aide);
    return e;
}

// The order in the body matters: the widgets are created first, then the signals are connected,
// then the first state is applied by hand, since refaireFiltres and refairePastille fill holders
// that must already exist.
RechercheView::RechercheView(Session& session, Discussion discussion, QWidget* parent)
    : QWidget(parent),
      session_(session),
      discussion_(std::move(discussion)),
      modele_(new RechercheDocumentsModele(session.api(), this)) {
    setObjectName(QStringLiteral("RechercheView"));
    QPointer<RechercheDocumentsModele> modele(modele_);
    // Shared by the results area and the root screen as their reload action. The QPointer turns a
    // late call into nothing if the model has gone.
    auto chercher = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->chercher();
    };

    auto* corps = new QWidget;
    auto* colonne = new QVBoxLayout(corps);
    // No side margins here: the field row, the chips and the results each bring their own 20. The
    // chips can thus scroll right up to the edges of the screen.
    colonne->setContentsMargins(0, 2, 0, 0);
    colonne->setSpacing(12);

    // Le champ et le bouton des facettes.
    auto* ligne = new QWidget;
    auto* l = new QHBoxLayout(ligne);
    l->setContentsMargins(20, 0, 20, 0);
    l->setSpacing(8);
    champ_ = new ChampRecherche(invite, true, false, false);
    l->addWidget(champ_, 1);
    porteFiltres_ = new QWidget;
    // Has the same size as the button it carries. refaireFiltres deletes and recreates that
    // button, and the fixed holder keeps the field from moving meanwhile.
    porteFiltres_->setFixedSize(44, 44);
    l->addWidget(porteFiltres_);
    colonne->addWidget(ligne);

    // Les puces, dans un défilement horizontal sans barres.
    auto* defilement = new QScrollArea;
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setWidgetResizable(true);
    // Matches the fixed height of a chip, so the two values must change together.
    defilement->setFixedHeight(30);
    defilement->viewport()->setAutoFillBackground(false);
    auto* rangee = new QWidget;
    rangeeDesPuces_ = new QHBoxLayout(rangee);
    rangeeDesPuces_->setContentsMargins(20, 0, 20, 0);
    rangeeDesPuces_->setSpacing(6);
    defilement->setWidget(rangee);
    // La pose dans le défilement remplit le fond : les puces restent sur celui de l'écran.
    rangee->setAutoFillBackground(false);
    puces_ = defilement;
    puces_->setObjectName(QStringLiteral("puces"));
    colonne->addWidget(puces_);

    charge_ = new ChargeDe<ResultatsRecherche>(
        [] { return avecMarges(new FantomePassages(4), 20); }, chercher,
        [this](const ResultatsRecherche& r) { return resultats(r); });
    colonne->addWidget(charge_);
    colonne->addStretch();

    porteActions_ = new QWidget;
    auto* a = new QHBoxLayout(porteActions_);
    a->setContentsMargins(0, 0, 0, 0);
    ecran_ = new EcranRacineFlottant(QStringLiteral("Rechercher un document"), std::nullopt, chercher, 12, nullptr,
                                     porteActions_, nullptr, corps);
    pile_ = new PileRacine(ecran_, this);
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(pile_);

    connect(champ_, &ChampRecherche::texteChange, modele_, &RechercheDocumentsModele::definirQuestion);
    // The model's change signal covers both the results and the depth, hence the two updates. The
    // filters have their own signal, connected below.
    connect(modele_, &RechercheDocumentsModele::change, this, [this] {
        charge_->definirEtat(modele_->etat());
        refairePastille();
    });
    connect(&modele_->filtres(), &FiltresDeRecherche::change, this, &RechercheView::refaireFiltres);
    charge_->definirEtat(modele_->etat());
    refaireFiltres();
    refairePastille();

    // panneau_ is the single source for whether the sheet is open: the link reads it, sets it to
    // false to close, and creates the sheet through the last function. The callback given to the
    // sheet starts the search with the new filters.
    feuille_ = new FeuilleLiee(
        this, &panneau_, [this] { return panneau_.valeur(); }, [this] { panneau_.definir(false); },
        [this, modele]() -> FeuilleDeDialogue* {
            return new FiltresSheet(&modele_->filtres(), [modele] {
                if (modele)
                    lancerEnFond(modele->chercher());
            });
        });
}

// Pushed discussions have a destroyed handler that writes filPousse_ and calls signalerLeFil. Left
// to the QWidget destructor, the stack would go after this class's members, and that handler would
// run on a partly destroyed object.
RechercheView::~RechercheView() {
    // La pile et ses écrans poussés partent pendant que l'écran est entier.
    delete pile_;
}

// The field receives the incoming question before the model is told of the appearance, so the load
// starts after the replacement.
void RechercheView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // La question apportée par la recherche globale remplace celle du champ.
    if (const auto question = IntentionsMac::partagees().prendreQuestionDeDocuments())
        champ_->definirTexte(*question);
    // À chaque apparition (pas au retour d'une fenêtre réduite) : ce qui n'est pas prêt se relit.
    if (!e->spontaneous())
        lancerEnFond(modele_->apparaitre());
}

// Runs at each change of the model, including those of the results, so it first compares the depth
// stored on the pill. If it is unchanged the pill stays in place; otherwise it is replaced whole,
// label and accessible name included.
void RechercheView::refairePastille() {
    const int profondeur = modele_->profondeur();
    if (pastille_ && pastille_->property("quorel.profondeur").toInt() == profondeur)
        return;
    delete pastille_.data();
    QPointer<RechercheDocumentsModele> modele(modele_);
    pastille_ = new PastilleDeBarre({}, libelleProfondeur(profondeur), [modele] {
        if (!modele)
            return ElementsMenu{};
        // The depth is read when the menu is requested, not when the pill is built, so the tick
        // follows the model.
        return choixDeProfondeur(modele->profondeur(), [modele](int p) {
            if (modele)
                modele->definirProfondeur(p);
        });
    });
    pastille_->setProperty("quorel.profondeur", profondeur);
    pastille_->setObjectName(QStringLiteral("profondeur"));
    pastille_->setToolTip(QStringLiteral("Nombre de résultats"));
    pastille_->setAccessibleName(QStringLiteral("Nombre de résultats : %1").arg(profondeur));
    porteActions_->layout()->addWidget(pastille_);
}

// Rebuilds the button, the badge and the chips from the model's list instead of comparing old and
// new. The list is a local copy, so it stays stable throughout.
void RechercheView::refaireFiltres() {
    const QList<ChoixFacette> choisis = modele_->filtres().filtres();
    // Le bouton : en carte sans valeur choisie, en action avec, et sa pastille.
    delete boutonFiltres_.data();
    delete badge_.data();
    boutonFiltres_ = new BoutonRond(Picto::couches, choisis.isEmpty() ? BoutonRond::Allure::carte : BoutonRond::Allure::action,
                                    44, std::nullopt, libelleFiltres(choisis.size()), porteFiltres_);
    boutonFiltres_->setObjectName(QStringLiteral("facettes"));
    connect(boutonFiltres_, &QAbstractButton::clicked, this, &RechercheView::ouvrirFiltres);
    // The holder has no layout, and a child added to a parent already on screen stays hidden until
    // it is shown. The badge needs the same call.
    boutonFiltres_->show();
    if (!choisis.isEmpty()) {
        // Created after the button, so it is stacked above it.
        badge_ = new Badge(int(choisis.size()), porteFiltres_);
        badge_->setObjectName(QStringLiteral("badge"));
        // Au coin haut de fin du bouton.
        badge_->move(porteFiltres_->width() - badge_->width(), 0);
        badge_->show();
    }

    // takeAt hands over the layout item but not its widget, hence the two deletions. The closing
    // stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* i = rangeeDesPuces_->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    for (const ChoixFacette& c : choisis) {
        auto* puce = new Puce(c.value, nullptr);
        puce->setObjectName(QStringLiteral("puce"));
        QPointer<RechercheDocumentsModele> modele(modele_);
        // The choice is captured by value because the list it comes from ends with this function.
        connect(puce, &QAbstractButton::clicked, this, [modele, c] {
            if (modele)
                modele->retirerFiltre(c);
        });
        rangeeDesPuces_->addWidget(puce);
    }
    rangeeDesPuces_->addStretch();
    // Hiding the strip also frees its height and the spacing around it when no value is chosen.
    puces_->setVisible(!choisis.isEmpty());
}

// Renders two situations from one type of value. In preview mode the heading announces the latest
// documents and nothing is highlighted; after a search it shows the count and the sources, and the
// card offering to ask the question follows the results.
QWidget* RechercheView::resultats(const ResultatsRecherche& r) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(20, 0, 20, 0);
    l->setSpacing(8);
    const bool apercu = modele_->estApercu();
    if (!r.results.isEmpty()) {
        auto* entete = new QHBoxLayout;
        entete->setContentsMargins(2, 2, 2, 0);
        entete->setSpacing(6);
        Texte* gauche = apercu ? texte(QStringLiteral("Derniers documents"), 13, QFont::DemiBold, &Palette::encre, w)
                               : texte(RechercheDocumentsModele::compteur(r), 13, QFont::Normal,
                                       &Palette::encreAttenuee, w);
        gauche->setObjectName(QStringLiteral("compteur"));
        entete->addWidget(gauche, 0, Qt::AlignBaseline);
        entete->addStretch(1);
        Texte* droite = texte(apercu ? QStringLiteral("les plus récents") : RechercheDocumentsModele::detailSources(r),
                              12, QFont::Normal, &Palette::encreTertiaire, w);
        droite->setObjectName(QStringLiteral("sources"));
        entete->addWidget(droite, 0, Qt::AlignBaseline);
        l->addLayout(entete);
        auto* cartes = new QVBoxLayout;
        cartes->setSpacing(14);
        // Empty in preview mode: those documents were not found by the question, so its words must
        // not be marked in them.
        const QString requete = apercu ? QString() : modele_->question();
        // Each card's action keeps its own copy of the document, since r need not outlive this
        // call.
        for (const DocumentTrouve& d : r.results)
            cartes->addWidget(new CartePassage(d, requete, [this, d] { ouvrir(d); }, w));
        l->addLayout(cartes);
        if (!apercu)
            l->addWidget(carteSobriete());
    } else {
        // An empty list has two meanings. If no base was searched, the message says none is shared
        // and the card is left out; if some were, it says nothing matched and the card is still
        // offered.
        l->addWidget(new EtatVide(r.searched.isEmpty()
                                      ? QStringLiteral("Aucune base n'est partagée avec vous dans cet espace.")
                                      : QStringLiteral("Aucun document ne correspond."),
                                  std::nullopt, w));
        if (!r.searched.isEmpty())
            l->addWidget(carteSobriete());
    }
    return w;
}

QWidget* RechercheView::carteSobriete() {
    auto* carte = new Carte(14);
    carte->setObjectName(QStringLiteral("sobriete"));
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(11);
    auto* etincelle = new PictoVue(Picto::etincelle, 18, std::nullopt, std::nullopt, carte);
    etincelle->definirRole(&Palette::encreAttenuee);
    auto* colonnePicto = new QVBoxLayout;
    colonnePicto->setContentsMargins(0, 1, 0, 0);
    colonnePicto->addWidget(etincelle);
    colonnePicto->addStretch();
    rangee->addLayout(colonnePicto);
    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(8);
    auto* t = texte(sobriete, 13, QFont::Normal, &Palette::encre, carte);
    t->setWordWrap(true);
    t->definirInterligne(4);
    colonne->addWidget(t);
    auto* lien = new Lien(poserQuandMeme, std::nullopt, carte);
    lien->setObjectName(QStringLiteral("poser"));
    // Evaluated when the card is built: the link is disabled if questionCoupee leaves nothing of
    // the question.
    lien->setEnabled(!RechercheDocumentsModele::questionCoupee(modele_->question()).isEmpty());
    connect(lien, &QAbstractButton::clicked, this, &RechercheView::poserLaQuestion);
    colonne->addWidget(lien, 0, Qt::AlignLeft);
    rangee->addLayout(colonne, 1);
    carte->contenu()->addLayout(rangee);
    // La carte aligne son contenu à gauche : la rangée en prend toute la largeur.
    carte->contenu()->setAlignment(Qt::Alignment());
    return carte;
}

// Either path is enough to count as open, so closing one discussion must not report false while
// the other flag is still set.
void RechercheView::signalerLeFil() {
    FilOuvertAuTelephone::signaler(this, filPousse_ || filDepuisApercu_);
}

void RechercheView::pousser(QWidget* ecran) {
    pousse_ = ecran;
    Navigation::pousser(ecran_, ecran);
}

// Opens the preview with its start button enabled and passes on the same discussion callback. The
// preview reports openings and closings through the function below, which checks that this view
// still exists before touching its flag.
void RechercheView::ouvrir(const DocumentTrouve& trouve) {
    const Discussion discussion = discussion_;
    pousser(new ApercuDocumentView(
        session_, trouve,
        [ici = QPointer(this)](bool ouvert) {
            if (!ici)
                return;
            ici->filDepuisApercu_ = ouvert;
            ici->signalerLeFil();
        },
        true, discussion));
}

// The guard stops a second press from stacking another discussion while one is open, and covers a
// view built without a callback. The model's question is passed as it stands, not the cut version
// tested by the link.
void RechercheView::poserLaQuestion() {
    if (filPousse_ || !discussion_)
        return;
    QWidget* ecran = discussion_(modele_->question());
    if (!ecran)
        return;
    // Raised only after the screen is known to exist; a callback that returns null therefore
    // leaves the flag down and the link usable.
    filPousse_ = true;
    signalerLeFil();
    // However the screen goes away, its destruction lowers the flag, so no closing path needs to
    // do it.
    connect(ecran, &QObject::destroyed, this, [this] {
        filPousse_ = false;
        signalerLeFil();
    });
    pousser(ecran);
}
