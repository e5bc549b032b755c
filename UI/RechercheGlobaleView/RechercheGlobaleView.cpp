#include "UI/RechercheGlobaleView/RechercheGlobaleView.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Apparence/Format.h"
#include "Core/Recherche/MoteurRechercheGlobale.h"
#include "Core/Session/Session.h"
#include "Plateforme/Horloge.h"
#include "UI/ApercuFichierView/ApercuFichierSheet.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Racine/DestinationLaterale.h"
#include "UI/Racine/EcransDeDestination.h"
#include "UI/RechercheView/ApercuDocumentView.h"
#include "UI/RechercheView/PiecesDeRecherche.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace {

using PiecesDeRecherche::texte;

// Une rangée de résultat : ses marges du haut et du bas, l'écart entre ses lignes
// (la pose et l'estimation du premier écran les lisent toutes deux).
constexpr int kMargeDeRangee = 12;
constexpr int kEcartDesLignes = 2;

// Une ligne de note sous une carte, à 22 points des bords.
QWidget* noteDeSection(const QString& t, bool italique, int dessus) {
    auto* porte = new QWidget;
    auto* l = new QVBoxLayout(porte);
    l->setContentsMargins(22, dessus, 22, 0);
    auto* x = new Texte(t, Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, porte);
    QFont f = x->font();
    f.setItalic(italique);
    x->setFont(f);
    x->setWordWrap(true);
    l->addWidget(x);
    return porte;
}

// La place d'un pictogramme que son widget peint lui-même : comptée comme un
// widget de cette taille (non vide), l'écart de la rangée la suit.
class PlaceDuPicto final : public QSpacerItem {
public:
    using QSpacerItem::QSpacerItem;
    bool isEmpty() const override { return false; }
};

QWidget* avecMarges(QWidget* w, int gauche, int dessus, int droite) {
    auto* porte = new QWidget;
    auto* l = new QVBoxLayout(porte);
    l->setContentsMargins(gauche, dessus, droite, 0);
    l->addWidget(w);
    return porte;
}

// Sorti de la réserve, il se montre sans que sa disposition ne se pose : elle se pose avec le contenu.
void montrerSansPoser(QWidget* w) {
    w->layout()->setEnabled(false);
    w->show();
    w->layout()->setEnabled(true);
}

}  // namespace

// ---- LigneRechercheGlobale ----

Picto LigneRechercheGlobale::pictoDe(GenreSection genre) {
    switch (genre) {
        case GenreSection::discussions:
            return Picto::discussion;
        case GenreSection::notes:
            return Picto::carnet;
        case GenreSection::documents:
            return Picto::document;
        case GenreSection::fichiers:
            return Picto::trombone;
    }
    return Picto::document;
}

std::pair<QString, QList<std::pair<qsizetype, qsizetype>>>
LigneRechercheGlobale::extrait(const QList<SegmentRecherche>& segments) {
    QString t;
    QList<std::pair<qsizetype, qsizetype>> forts;
    for (const SegmentRecherche& s : segments) {
        if (s.fort && !s.texte.isEmpty())
            forts.append({t.size(), t.size() + s.texte.size()});
        t += s.texte;
    }
    return {t, forts};
}

LigneRechercheGlobale::LigneRechercheGlobale(GenreSection genre, const ResultatRechercheGlobale& resultat,
                                             const QDateTime& maintenant, std::function<void()> ouvrir,
                                             bool sousUneAutre, QWidget* parent)
    : BoutonBase(parent) {
    setObjectName(QStringLiteral("LigneRechercheGlobale"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BoutonQuorel::habiller(this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Une copie : ouvrir peut refaire l'écran, et reprendre cette rangée.
        if (const auto ouvrir = ouvrir_)
            ouvrir();
    });
    rangee_ = new QHBoxLayout(this);
    rangee_->setSpacing(10);
    // Le pictogramme, peint par la rangée dans la place que sa colonne lui garde.
    placeDuPicto_ = new PlaceDuPicto(kTaillePicto, kTaillePicto, QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* colonnePicto = new QVBoxLayout;
    colonnePicto->setContentsMargins(0, 2, 0, 0);
    colonnePicto->addItem(placeDuPicto_);
    colonnePicto->addStretch();
    rangee_->addLayout(colonnePicto);

    colonne_ = new QVBoxLayout;
    colonne_->setSpacing(kEcartDesLignes);
    rangee_->addLayout(colonne_, 1);
    ligneTitre_ = new QHBoxLayout;
    ligneTitre_->setSpacing(8);
    titre_ = texte(QString(), 14, QFont::Medium, &Palette::encre, this);
    titre_->setObjectName(QStringLiteral("titre"));
    titre_->setWordWrap(false);
    titre_->definirLignesMax(1);
    titre_->retenirLeDessin(true);
    titre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ligneTitre_->addWidget(titre_, 1, Qt::AlignBaseline);
    ligneTitre_->addSpacing(4);
    colonne_->addLayout(ligneTitre_);
    reposer(genre, resultat, maintenant, std::move(ouvrir), sousUneAutre);
}

void LigneRechercheGlobale::reposer(GenreSection genre, const ResultatRechercheGlobale& resultat,
                                    const QDateTime& maintenant, std::function<void()> ouvrir, bool sousUneAutre) {
    cle_ = resultat.cle;
    sousUneAutre_ = sousUneAutre;
    ouvrir_ = std::move(ouvrir);
    picto_ = pictoDe(genre);
    // Un texte reste tel quel quand il garde sa place : rien ne se repose.
    const auto montrer = [](QWidget* w, bool oui) {
        if (w->isHidden() == oui)
            w->setVisible(oui);
    };
    rangee_->setContentsMargins(14, kMargeDeRangee + (sousUneAutre ? 1 : 0), 14, kMargeDeRangee);
    titre_->setText(resultat.titre);
    QStringList lu{resultat.titre};

    const QString quand = Format::quand(resultat.date, maintenant);
    avecDate_ = !quand.isEmpty();
    if (avecDate_ && !date_) {
        date_ = texte(quand, 12, QFont::Normal, &Palette::encreTertiaire, this);
        date_->setFont(Typographie::chiffresTabulaires(date_->font()));
        date_->setObjectName(QStringLiteral("date"));
        ligneTitre_->addWidget(date_, 0, Qt::AlignBaseline);
        // Parmi les enfants aussi, dans l'ordre de lecture : titre, date, détail, extrait.
        if (QWidget* suivant = detail_ ? detail_ : extrait_)
            date_->stackUnder(suivant);
    }
    if (date_) {
        montrer(date_, avecDate_);
        if (avecDate_) {
            date_->setText(quand);
            lu << quand;
        }
    }

    avecDetail_ = resultat.detail && !resultat.detail->isEmpty();
    if (avecDetail_ && !detail_) {
        detail_ = texte(*resultat.detail, 12, QFont::Normal, &Palette::encreTertiaire, this);
        detail_->setObjectName(QStringLiteral("detail"));
        detail_->setWordWrap(false);
        detail_->definirLignesMax(1);
        detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Sous la ligne du titre, avant l'extrait.
        colonne_->insertWidget(1, detail_);
        if (extrait_)
            detail_->stackUnder(extrait_);
    }
    if (detail_) {
        montrer(detail_, avecDetail_);
        if (avecDetail_) {
            detail_->setText(*resultat.detail);
            lu << *resultat.detail;
        }
    }

    avecExtrait_ = resultat.extrait && !resultat.extrait->isEmpty();
    if (avecExtrait_ && !extrait_) {
        extrait_ = texte(QString(), 13, QFont::Normal, &Palette::encreAttenuee, this);
        extrait_->setObjectName(QStringLiteral("extrait"));
        extrait_->setWordWrap(true);
        extrait_->definirInterligne(3);
        // Trois lignes au plus : la hauteur est bornée, le reste coupé.
        extrait_->setMaximumHeight(Typographie::lignes(3) * (QFontMetrics(extrait_->font()).lineSpacing() + 3));
        colonne_->addWidget(extrait_);
    }
    if (extrait_) {
        montrer(extrait_, avecExtrait_);
        if (avecExtrait_) {
            auto [t, forts] = extrait(*resultat.extrait);
            extrait_->setText(t);
            if (forts != extrait_->forts())
                extrait_->definirForts(std::move(forts), &Palette::encre);
            lu << t;
        }
    }
    setAccessibleName(lu.join(QStringLiteral(", ")));
    update();
}

// Sans extrait, rien ne passe à la ligne : la hauteur ne dépend pas de la largeur.
bool LigneRechercheGlobale::hasHeightForWidth() const {
    return layout()->hasHeightForWidth();
}

int LigneRechercheGlobale::heightForWidth(int largeur) const {
    return layout()->totalHeightForWidth(largeur);
}

QSize LigneRechercheGlobale::sizeHint() const {
    return layout()->sizeHint();
}

QSize LigneRechercheGlobale::minimumSizeHint() const {
    return layout()->minimumSize();
}

void LigneRechercheGlobale::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (sousUneAutre_)
        Separateur::peindre(p, this, width());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()).adjusted(2, sousUneAutre_ ? 3 : 2, -2, -2), 10);
    p.restore();
    // Pas encore posée, la place est vide : rien à peindre.
    const QRect place = placeDuPicto_->geometry();
    if (place.isEmpty())
        return;
    p.translate(place.topLeft());
    PictoVue::peindre(p, picto_, kTaillePicto, place.size(), Theme::couleur(&Palette::encreTertiaire, this));
}

// ---- RechercheGlobaleView ----

RechercheGlobaleView::RechercheGlobaleView(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), moteur_(new MoteurRechercheGlobale(this)) {
    setObjectName(QStringLiteral("recherche"));
    champ_ = new ChampRecherche(invite, true, false, true);
    champ_->definirTirageDeFocus(tirage_);
    auto* corps = new QWidget;
    colonne_ = new QVBoxLayout(corps);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(12);
    colonne_->addWidget(avecMarges(champ_, 20, 0, 20));
    ecran_ = new EcranRacineFlottant(QStringLiteral("Rechercher"), aide, {}, 76, nullptr, nullptr, nullptr, corps);
    pile_ = new PileRacine(ecran_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pile_);

    QPointer<Session> s(&session_);
    connect(champ_, &ChampRecherche::texteChange, this, [this, s](const QString& t) {
        const bool avant = MoteurRechercheGlobale::utilisable(question_);
        question_ = t;
        // Le moteur dit chaque changement : l'écran est refait une fois, à son signal.
        if (s)
            moteur_->changer(t, &s->api());
        else if (avant != MoteurRechercheGlobale::utilisable(question_))
            refaire();
    });
    connect(champ_->saisie(), &QLineEdit::returnPressed, this, [this, s] {
        if (s)
            moteur_->valider(&s->api());
    });
    connect(moteur_, &MoteurRechercheGlobale::change, this, &RechercheGlobaleView::refaire);
    connect(&IntentionsMac::partagees(), &IntentionsMac::rechercheDemandeeChange, this, [this] {
        ++tirage_;
        champ_->definirTirageDeFocus(tirage_);
    });

    reserve_ = new QWidget(this);
    reserve_->setObjectName(QStringLiteral("reserve"));
    reserve_->hide();

    feuille_ = new FeuilleLiee(
        this, &fichier_, [this] { return fichier_.valeur().has_value(); }, [this] { fichier_.definir(std::nullopt); },
        [this]() -> FeuilleDeDialogue* { return new ApercuFichierSheet(session_, *fichier_.valeur()); });
    refaire();
}

RechercheGlobaleView::~RechercheGlobaleView() {
    // La pile et ses écrans poussés partent pendant que l'écran est entier : leurs départs le préviennent.
    delete pile_;
}

void RechercheGlobaleView::refaire() {
    // La rangée qui a le clavier le garde quand l'écran se refait (le contenu
    // qui arrive après les titres) : la même, par sa clé. La fenêtre peut ne pas
    // être active : c'est son focus qui compte.
    std::optional<QString> cleAuClavier;
    for (const QPointer<LigneRechercheGlobale>& ligne : std::as_const(lignes_))
        if (ligne && ligne->window()->focusWidget() == ligne)
            cleAuClavier = ligne->cle();
    // Caché d'abord : ses rangées partent dans la réserve sans que le clavier ne passe de l'une à l'autre.
    if (contenu_) {
        contenu_->hide();
        garderLesRangees();
    }
    lignes_.clear();
    rangeesAVenir_.clear();
    vueDesRangees_ = {};
    ++tirageDesRangees_;
    // Dans sa fenêtre dès le départ : une rangée reprise de la réserve y reste,
    // sans que Qt ne refasse la chaîne du clavier de toute la fenêtre.
    QWidget* nouveau = new QWidget;
    nouveau->setObjectName(QStringLiteral("contenu"));
    nouveau->setParent(colonne_->parentWidget());
    auto* l = new QVBoxLayout(nouveau);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    if (!MoteurRechercheGlobale::utilisable(question_)) {
        l->addWidget(new EtatVide(texteDAide, std::nullopt));
        l->addWidget(boutonAvancee(avanceeParDefaut));
    } else {
        l->addWidget(indicateur(nouveau));
        if (const auto& echec = moteur_->echec()) {
            auto* bloc = new QWidget;
            auto* b = new QVBoxLayout(bloc);
            b->setContentsMargins(0, 0, 0, 0);
            b->setSpacing(6);
            b->addWidget(new MessageErreur(*echec));
            auto* reessayer = new Lien(QStringLiteral("Réessayer"));
            QPointer<Session> s(&session_);
            connect(reessayer, &QAbstractButton::clicked, this, [this, s] {
                if (s)
                    moteur_->valider(&s->api());
            });
            b->addWidget(avecMarges(reessayer, 20, 0, 20), 0, Qt::AlignLeft);
            l->addWidget(bloc);
        }
        if (const auto& vue = moteur_->vue())
            l->addWidget(resultats(*vue, nouveau));
    }
    l->addStretch();
    if (contenu_) {
        colonne_->replaceWidget(contenu_, nouveau);
        // Détruit après la peinture qui montre le nouveau (elle attend à la priorité basse) :
        // défaire l'ancien ne retarde pas l'image.
        QCoreApplication::postEvent(contenu_, new QDeferredDeleteEvent, Qt::LowEventPriority - 1);
    } else {
        colonne_->addWidget(nouveau);
    }
    contenu_ = nouveau;
    // Montré au tour suivant, le contenu se poserait dans la hauteur d'avant de
    // la zone défilante et se peindrait une fois écrasé : il se montre ici, et
    // ses ancêtres se reposent avant la peinture.
    if (colonne_->parentWidget()->isVisible()) {
        // Ses dispositions attendent pendant qu'il se montre : posé à la taille
        // d'avant, écrasé, il se reposerait tout entier une fois de plus.
        QList<QLayout*> retenues;
        for (QLayout* d : nouveau->findChildren<QLayout*>())
            if (d->isEnabled()) {
                d->setEnabled(false);
                retenues.append(d);
            }
        nouveau->show();
        for (QLayout* d : std::as_const(retenues))
            d->setEnabled(true);
        ColonneDeRangees::reposerLesAncetres(nouveau, passage_);
        // Un widget que le passage laisse à sa taille pose quand même ses enfants,
        // du haut vers le bas : l'ordre de la liste, celui de l'arbre.
        for (QLayout* d : std::as_const(retenues))
            d->activate();
    }
    if (cleAuClavier)
        rendreLeClavier(*cleAuClavier);
}

void RechercheGlobaleView::rendreLeClavier(const QString& cle) {
    const auto laMeme = [&]() -> LigneRechercheGlobale* {
        for (const QPointer<LigneRechercheGlobale>& ligne : std::as_const(lignes_))
            if (ligne && ligne->cle() == cle)
                return ligne;
        return nullptr;
    };
    if (!laMeme()) {
        // Pas encore posée : elle et celles d'avant se posent tout de suite.
        const auto it = std::find_if(rangeesAVenir_.cbegin(), rangeesAVenir_.cend(),
                                     [&](const RangeeAVenir& a) { return a.resultat->cle == cle; });
        if (it != rangeesAVenir_.cend())
            poserDesRangees(int(it - rangeesAVenir_.cbegin()) + 1);
    }
    // Partie des résultats, elle laisse le clavier au champ.
    if (LigneRechercheGlobale* ligne = laMeme())
        ligne->setFocus(Qt::OtherFocusReason);
    else
        champ_->saisie()->setFocus(Qt::OtherFocusReason);
}

QWidget* RechercheGlobaleView::indicateur(QWidget* parent) {
    const bool tourne = moteur_->contenuEnCours();
    if (indicateur_ && indicateurEnCours_ == tourne) {
        // Le même passe au nouveau contenu : son rouet garde son tour, son texte sa mise en forme.
        indicateur_->setParent(parent);
        indicateur_->show();
        return indicateur_;
    }
    auto* rangee = new QWidget(parent);
    rangee->setObjectName(QStringLiteral("indicateur"));
    rangee->setFixedHeight(kHauteurIndicateur);
    auto* l = new QHBoxLayout(rangee);
    l->setContentsMargins(22, 0, 22, 0);
    l->setSpacing(8);
    if (tourne) {
        auto* rouet = new Rouet(14, &Palette::encreTertiaire, rangee);
        l->addWidget(rouet);
        // Repris d'une réponse à l'autre, le texte se repose tel quel.
        auto* dit = texte(enCours, 12, QFont::Normal, &Palette::encreTertiaire, rangee);
        dit->retenirLeDessin(true);
        l->addWidget(dit);
        rangee->setAccessibleName(enCours);
    }
    l->addStretch();
    indicateur_ = rangee;
    indicateurEnCours_ = tourne;
    return rangee;
}

QWidget* RechercheGlobaleView::boutonAvancee(const QString& titre) {
    auto* bouton = new BoutonDiscret(titre, Picto::bibliotheque, 44);
    bouton->setObjectName(QStringLiteral("avancee"));
    connect(bouton, &QAbstractButton::clicked, this, &RechercheGlobaleView::ouvrirAvancee);
    return avecMarges(bouton, 20, 6, 20);
}

QWidget* RechercheGlobaleView::resultats(const VueRechercheGlobale& vue, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("resultats"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    if (vue.vide)
        l->addWidget(new EtatVide(*vue.vide, std::nullopt));
    maintenantDesRangees_ = Plateforme::Horloge::courante().maintenant();
    QList<QWidget*> cartesReprises;
    // Une copie partagée : les rangées à venir pointent dans ses résultats.
    vueDesRangees_ = vue;
    for (const SectionRechercheGlobale& section : std::as_const(vueDesRangees_.sections)) {
        SectionPosee posee{nullptr, nullptr, section.type, section.titre, section.plus, section.limite};
        const auto gardee = std::find_if(sectionsGardees_.begin(), sectionsGardees_.end(), [&](const SectionPosee& g) {
            return g.bloc && g.carte && g.genre == posee.genre && g.titre == posee.titre && g.plus == posee.plus &&
                   g.limite == posee.limite;
        });
        if (gardee != sectionsGardees_.end()) {
            // La même section, sa carte vide : elle revient telle quelle, posée avec le contenu.
            posee = *gardee;
            sectionsGardees_.erase(gardee);
            cartesReprises.append(posee.carte);
            posee.bloc->setParent(w);
            montrerSansPoser(posee.bloc);
        } else {
            posee.bloc = new QWidget(w);
            posee.bloc->setObjectName(QStringLiteral("section:") + valeurBrute(section.type));
            auto* b = new QVBoxLayout(posee.bloc);
            b->setContentsMargins(0, 0, 0, 0);
            b->setSpacing(6);
            auto* etiquette = new EtiquetteGroupe(section.titre, 20);
            // Une section reprise repose son libellé tel quel.
            etiquette->libelle()->retenirLeDessin(true);
            b->addWidget(etiquette);
            posee.carte = new Carte(0);
            posee.carte->contenu()->setSpacing(0);
            b->addWidget(avecMarges(posee.carte, 20, 0, 20));
            if (section.plus)
                b->addWidget(noteDeSection(plus, false, 2));
            if (section.limite)
                b->addWidget(noteDeSection(*section.limite, true, 0));
        }
        rangeesAVenir_.reserve(rangeesAVenir_.size() + section.resultats.size());
        for (const ResultatRechercheGlobale& r : section.resultats)
            rangeesAVenir_.append({posee.carte, section.type, &r});
        l->addWidget(posee.bloc);
        sectionsPosees_.append(posee);
    }
    if (vue.avancee)
        l->addWidget(boutonAvancee(vue.avancee->libelle));
    poserDesRangees(rangeesDuPremierEcran());
    // Une section reprise garde en cache la hauteur de ses anciennes rangées, jusqu'à son bloc :
    // sans cela la première image les étirerait à cette hauteur.
    for (QWidget* carte : std::as_const(cartesReprises))
        for (QWidget* c = carte; c && c != w; c = c->parentWidget())
            c->updateGeometry();
    return w;
}

int RechercheGlobaleView::rangeesDuPremierEcran() const {
    // Le nouveau contenu prend la place de l'ancien, sous son indicateur.
    // Chaque rangée compte au moins ses marges, ses lignes d'une hauteur de
    // police et un séparateur : ce qui tombe à coup sûr sous la fenêtre vient
    // à l'image d'après.
    const QWidget* f = window();
    const int haut = contenu_ ? std::max(0, contenu_->mapTo(f, QPoint()).y()) : 0;
    const int titre = QFontMetrics(Typographie::texte(14, QFont::Medium)).height();
    const int detail = QFontMetrics(Typographie::texte(12, QFont::Normal)).height();
    const int extrait = QFontMetrics(Typographie::texte(13, QFont::Normal)).height();
    int place = f->height() - haut - kHauteurIndicateur - 12;
    int n = 0;
    for (const RangeeAVenir& a : std::as_const(rangeesAVenir_)) {
        if (place <= 0 || n == kRangeesDuPremierEcran)
            break;
        ++n;
        place -= 2 * kMargeDeRangee + titre + 1;
        if (a.resultat->detail && !a.resultat->detail->isEmpty())
            place -= kEcartDesLignes + detail;
        if (a.resultat->extrait && !a.resultat->extrait->isEmpty())
            place -= kEcartDesLignes + extrait;
    }
    return std::max(n, 1);
}

void RechercheGlobaleView::poserDesRangees(int combien) {
    // Ajoutées à une carte montrée, les rangées se montreraient une à une au
    // tour suivant, chacune reposant toute la carte : elles se montrent ici
    // ensemble, la disposition de la carte retenue, qui se pose ensuite une fois.
    QList<QWidget*> aMontrer;
    const auto ajouter = [&](QVBoxLayout* contenu, QWidget* w) {
        contenu->addWidget(w);
        if (w->parentWidget() && w->parentWidget()->isVisible())
            aMontrer.append(w);
    };
    for (; combien > 0 && !rangeesAVenir_.isEmpty(); --combien) {
        const RangeeAVenir a = rangeesAVenir_.takeFirst();
        if (!a.carte)
            continue;
        bool reprise = false;
        LigneRechercheGlobale* ligne = rangeePour(a, a.carte->contenu()->count() > 0, &reprise);
        ajouter(a.carte->contenu(), ligne);
        // Sortie de la réserve, elle reste cachée : elle se montre avec sa carte, posée avec elle.
        if (reprise && !ligne->parentWidget()->isVisible()) {
            montrerSansPoser(ligne);
        }
        lignes_.append(ligne);
    }
    QList<QLayout*> retenues;
    for (QWidget* w : std::as_const(aMontrer))
        if (QLayout* d = w->parentWidget()->layout(); d && d->isEnabled()) {
            d->setEnabled(false);
            retenues.append(d);
        }
    for (QWidget* w : std::as_const(aMontrer))
        w->show();
    for (QLayout* d : std::as_const(retenues)) {
        d->setEnabled(true);
        d->activate();
    }
    if (rangeesAVenir_.isEmpty())
        return;
    // Le premier écran est peint avant que la suite ne se pose, un lot par image.
    QTimer::singleShot(kImageMs, this, [this, tirage = tirageDesRangees_] {
        if (tirage == tirageDesRangees_)
            poserDesRangees(kRangeesParLot);
    });
}

void RechercheGlobaleView::garderLesRangees() {
    // Toutes quittent leur carte, qui peut revenir vide ; au-delà de ce que la
    // réserve garde, elles partent.
    for (const QPointer<LigneRechercheGlobale>& ligne : std::as_const(lignes_)) {
        if (!ligne)
            continue;
        ligne->setParent(reserve_);
        if (gardees_.size() < kRangeesGardees)
            gardees_.append(ligne);
        else
            ligne->deleteLater();
    }
    // Une section par genre, la dernière montrée.
    for (const SectionPosee& posee : std::as_const(sectionsPosees_)) {
        if (!posee.bloc || !posee.carte)
            continue;
        for (auto it = sectionsGardees_.begin(); it != sectionsGardees_.end();)
            if (it->genre == posee.genre) {
                if (it->bloc)
                    it->bloc->deleteLater();
                it = sectionsGardees_.erase(it);
            } else {
                ++it;
            }
        posee.bloc->setParent(reserve_);
        sectionsGardees_.append(posee);
    }
    sectionsPosees_.clear();
}

LigneRechercheGlobale* RechercheGlobaleView::rangeePour(const RangeeAVenir& a, bool sousUneAutre, bool* reprise) {
    const ResultatRechercheGlobale& r = *a.resultat;
    auto ouvrirLe = [this, r] { ouvrir(r); };
    *reprise = !gardees_.isEmpty();
    if (!*reprise)
        return new LigneRechercheGlobale(a.genre, r, maintenantDesRangees_, std::move(ouvrirLe), sousUneAutre);
    // Celle du même résultat garde son titre mis en forme.
    const auto meme =
        std::find_if(gardees_.cbegin(), gardees_.cend(), [&](const LigneRechercheGlobale* l) { return l->cle() == r.cle; });
    LigneRechercheGlobale* ligne = meme != gardees_.cend() ? *meme : gardees_.last();
    gardees_.removeOne(ligne);
    ligne->reposer(a.genre, r, maintenantDesRangees_, std::move(ouvrirLe), sousUneAutre);
    return ligne;
}

void RechercheGlobaleView::signalerLeFil() {
    FilOuvertAuTelephone::signaler(this, filPousse_ || filDepuisApercu_);
}

void RechercheGlobaleView::pousser(QWidget* ecran, bool dansLaColonne, bool fil) {
    pousse_ = ecran;
    if (fil) {
        // Une discussion ou la recherche de documents, tant qu'elle est sur la pile.
        filPousse_ = true;
        connect(ecran, &QObject::destroyed, this, [this] {
            filPousse_ = false;
            signalerLeFil();
        });
        signalerLeFil();
    }
    if (dansLaColonne)
        Chrome::poser(ecran, &Chrome::Poses::colonneDeDetail, true);
    else
        Chrome::enfantAuTelephone(ecran, !Chrome::valeurs(this).allerA);
    Navigation::pousser(ecran_, ecran);
}

QWidget* RechercheGlobaleView::nouvelleDiscussion(Session& session, const QString& texteDeDepart) {
    QWidget* ecran = EcransDeDestination::ecran(
        DestinationLaterale::de(DestinationLaterale::Cas::nouvelleConversation), session, {});
    // Le texte de la recherche devient la question de la discussion neuve.
    if (ecran && ecran->metaObject()->indexOfMethod("poserQuestion(QString)") >= 0)
        QMetaObject::invokeMethod(ecran, "poserQuestion", Q_ARG(QString, texteDeDepart));
    return ecran;
}

void RechercheGlobaleView::ouvrirAvancee() {
    // Ce qui est tapé suit dans la recherche des documents.
    if (!question_.trimmed().isEmpty())
        IntentionsMac::partagees().confierQuestionDeDocuments(question_);
    if (const auto allerA = Chrome::valeurs(this).allerA) {
        allerA(DestinationLaterale::de(DestinationLaterale::Cas::documents));
        return;
    }
    pousser(EcransDeDestination::ecran(DestinationLaterale::de(DestinationLaterale::Cas::documents), session_, {}),
            true, true);
}

void RechercheGlobaleView::ouvrir(const ResultatRechercheGlobale& resultat) {
    const Chrome::Valeurs v = Chrome::valeurs(this);
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, CibleRecherche::Discussion>) {
                session_.marquerLue(c.id);
                session_.definirConversationLue(c.id);
                session_.definirMessageVise(c.messageId ? std::optional(Session::MessageVise{c.id, *c.messageId})
                                                        : std::nullopt);
                if (v.ouvrirFil)
                    v.ouvrirFil(FilAOuvrir::existant(c.id));
                else
                    pousser(EcransDeDestination::ecran(DestinationLaterale::conversation(c.id), session_, {}), false,
                            true);
            } else if constexpr (std::is_same_v<C, CibleRecherche::Note>) {
                if (v.ouvrirNote)
                    v.ouvrirNote(c.id);
            } else if constexpr (std::is_same_v<C, CibleRecherche::Document>) {
                DocumentTrouve trouve;
                trouve.knowledgeBase = c.base;
                trouve.knowledgeBaseName = c.baseNom;
                trouve.document = c.titre.isEmpty() ? resultat.titre : c.titre;
                trouve.documentId = c.reference;
                trouve.sourceUrl = c.sourceUrl;
                QPointer<Session> s(&session_);
                pousser(new ApercuDocumentView(
                            session_, trouve, [ici = QPointer(this)](bool ouvert) {
                                if (!ici)
                                    return;
                                ici->filDepuisApercu_ = ouvert;
                                ici->signalerLeFil();
                            }, true,
                            [s](const QString& texte) -> QWidget* { return s ? nouvelleDiscussion(*s, texte) : nullptr; }),
                        false, false);
            } else {
                GeneratedFile f;
                f.id = c.id;
                f.filename = c.nom.isEmpty() ? resultat.titre : c.nom;
                f.format = c.format;
                f.bytes = c.octets;
                fichier_.definir(f);
            }
        },
        resultat.cible.cas);
}
