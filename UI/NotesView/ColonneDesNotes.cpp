#include "UI/NotesView/ColonneDesNotes.h"

#include "UI/NotesView/DefilementDeListe.h"
#include "UI/NotesView/GlisseurDeDossier.h"
#include "UI/NotesView/SurvolDesRangees.h"
#include "UI/ValeursFocalisees.h"

#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "Core/NotesCollab/Rangement.h"
#include "Core/NotesView/NotesView.h"
#include "Core/Rognage.h"
#include "Plateforme/Horloge.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Surgissants.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QMimeData>
#include <QtGui/QAccessible>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {
constexpr int hauteurDeNote = 30;

QCoro::Task<> relireLaListe(QPointer<NotesView> m) {
    if (m)
        co_await m->charger();
}
constexpr int margeDeSuite = 12;
}  // namespace

// ---- Le squelette ----

FantomeDeListe::FantomeDeListe(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Chargement"));
}

void FantomeDeListe::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::champ, this));
    const double w = std::max(0, width() - 24);
    // Marge de 8, rangées de 14 + 2 × 4, espacées de 4 ; tuile, 6, barre.
    for (int i = 0; i < 5; ++i) {
        const double y = 8 + i * (22 + 4) + 4;
        p.drawRoundedRect(QRectF(8 + 4, y, 14, 14), 4, 4);
        p.drawRoundedRect(QRectF(8 + 4 + 14 + 6, y, w * part(i), 14), 4, 4);
    }
}

// ---- Les rangées ----

namespace {
constexpr int hauteurDEntete = 12 + 4 + 15;

QString sansBlancs(const QString& t) {
    qsizetype d = 0, f = t.size();
    while (d < f && (t[d] == u' ' || t[d] == u'\t'))
        ++d;
    while (f > d && (t[f - 1] == u' ' || t[f - 1] == u'\t'))
        --f;
    return t.mid(d, f - d);
}
}  // namespace

QString ModeleDeLaListe::libelleDeLaSuite(const VueNotes& page) {
    return QStringLiteral("Charger la suite (%1 sur %2)").arg(page.notes ? page.notes->size() : 0).arg(page.total);
}

namespace ColonneDesNotesDetail {

// Ce qu'il faut pour calculer les rangées d'un état.
struct Contexte {
    const VueNotes* page;
    bool imbriquee;
    std::optional<QString> retenu;
    VueDeColonne colonne;
    QDateTime maintenant;
};

Contexte contexteDe(const NotesView& m) {
    return {m.etat().valeur(), m.imbriquee(), m.idRetenu(), m.colonne(), Plateforme::Horloge::courante().maintenant()};
}

ModeleDeLaListe::Rangee rangeeDe(const LigneRecentes& l, const NotesView& m, const Contexte& c) {
    ModeleDeLaListe::Rangee r;
    r.ligne = l;
    if (l.genre == LigneRecentes::Genre::note) {
        const ResumeNote& n = l.note;
        r.sansTitre = estSansTitre(n.title);
        r.titre = r.sansTitre ? QStringLiteral("Sans titre") : texteMontre(sansBlancs(n.title));
        r.date = Format::date(n.updatedAt) ? Format::quand(n.updatedAt, c.maintenant) : QString();
        r.resume = texteMontre(n.sousTitre && !n.sousTitre->isEmpty() ? *n.sousTitre : n.extrait.value_or(QString()));
        if (l.profondeur == 0 && c.colonne.chemins && c.page)
            r.chemin = Rangement::libelleDeDossier(*c.page, n.folderId).value_or(QString());
        r.partageeParMoi = estPartageeParMoi(n);
        r.nonLus = n.nonLus.value_or(0);
        r.imbriquee = c.imbriquee;
        r.bascule = c.imbriquee && n.sousPages.value_or(0) >= 1;
        r.deplie = m.notesDepliees().contains(n.id);
        r.choisie = c.retenu == n.id;
    }
    return r;
}

}  // namespace ColonneDesNotesDetail

void ModeleDeLaListe::appliquer(const NotesView& m) {
    using namespace ColonneDesNotesDetail;
    const Contexte c = contexteDe(m);
    const VueNotes* page = c.page;
    // Une page suivante qui ne fait que prolonger l'état déjà posé : seules ses rangées sont faites.
    std::optional<QList<LigneRecentes>> suiteSeule;
    if (version_ && vu_ == &m && !rangees_.isEmpty())
        suiteSeule = m.lignesDeLaSuite(*version_, sections_, derniereSection_);
    version_ = m.version();
    vu_ = &m;
    if (suiteSeule) {
        QList<Rangee> nouvelles;
        nouvelles.reserve(suiteSeule->size());
        for (const auto& l : *suiteSeule)
            nouvelles.append(rangeeDe(l, m, c));
        ajouterAuBout(std::move(nouvelles), false, m, page);
        return;
    }
    QList<Rangee> rangees;
    for (const auto& l : m.lignesDeLaListe())
        rangees.append(rangeeDe(l, m, c));
    const int avant = int(rangees_.size());
    // Le début est le même : seules les rangées changées sont refaites, les nouvelles ajoutées.
    const bool prolonge =
        rangees.size() >= rangees_.size() &&
        std::equal(rangees_.begin(), rangees_.end(), rangees.begin(),
                   [](const Rangee& a, const Rangee& b) { return a.ligne.identite() == b.ligne.identite(); });
    if (!prolonge) {
        beginResetModel();
        rangees_ = std::move(rangees);
        noterLesHauteurs(0);
        suite_ = page && page->hasMore.value_or(false) && !rangees_.isEmpty();
        suiteEnCours_ = m.suiteEnCours();
        libelleSuite_ = page ? libelleDeLaSuite(*page) : QString();
        noterLesSections(0);
        endResetModel();
        return;
    }
    for (int i = 0; i < avant; ++i)
        if (!(rangees_[i] == rangees[i])) {
            const int hauteur = rangees[i].hauteur();
            const bool memeHauteur = hauteurs_[i] == hauteur;
            rangees_[i] = rangees[i];
            hauteurs_[i] = hauteur;
            signalerChange(i, memeHauteur);
        }
    noterLesSections(0);
    ajouterAuBout(std::move(rangees), true, m, page);
}

void ModeleDeLaListe::noterLesSections(int depuis) {
    if (depuis == 0) {
        sections_.clear();
        derniereSection_.clear();
        rangChoisi_ = -1;
    }
    for (int i = depuis; i < rangees_.size(); ++i) {
        const Rangee& r = rangees_[i];
        if (r.ligne.genre == LigneRecentes::Genre::entete) {
            sections_.insert(r.ligne.cle);
            derniereSection_ = r.ligne.cle;
        } else if (r.choisie && rangChoisi_ < 0) {
            rangChoisi_ = i;
        }
    }
}

void ModeleDeLaListe::ajouterAuBout(QList<Rangee> rangees, bool toutes, const NotesView& m, const VueNotes* page) {
    const int avant = int(rangees_.size());
    const int apres = int(toutes ? rangees.size() : avant + rangees.size());
    // Les rangées nouvelles passent avant « Charger la suite », qui reste en place.
    if (apres > avant) {
        beginInsertRows({}, avant, apres - 1);
        if (toutes)
            rangees_ = std::move(rangees);
        else
            rangees_.append(std::move(rangees));
        noterLesHauteurs(avant);
        endInsertRows();
        noterLesSections(avant);
    }
    const bool suite = page && page->hasMore.value_or(false) && !rangees_.isEmpty();
    suiteEnCours_ = m.suiteEnCours();
    libelleSuite_ = page ? libelleDeLaSuite(*page) : QString();
    const int rangSuite = int(rangees_.size());
    if (suite && suite_) {
        signalerChange(rangSuite, true);
    } else if (suite) {
        beginInsertRows({}, rangSuite, rangSuite);
        suite_ = true;
        endInsertRows();
    } else if (suite_) {
        beginRemoveRows({}, rangSuite, rangSuite);
        suite_ = false;
        endRemoveRows();
    }
}

void ModeleDeLaListe::noterLesHauteurs(int depuis) {
    hauteurs_.resize(rangees_.size());
    for (qsizetype i = depuis; i < rangees_.size(); ++i)
        hauteurs_[i] = rangees_[i].hauteur();
}

void ModeleDeLaListe::signalerChange(int rang, bool memeHauteur) {
    // Tout ce que data() rend, sauf la taille.
    static const QList<int> sansTaille = {
        Qt::DisplayRole, Qt::AccessibleTextRole, Qt::ToolTipRole, RoleId,     RoleIdentite,
        RoleSuite,       RoleSuiteEnCours,       RoleEntete,      RoleChoisie};
    emit dataChanged(index(rang), index(rang), memeHauteur ? sansTaille : QList<int>{});
}

const ModeleDeLaListe::Rangee* ModeleDeLaListe::rangee(int i) const {
    return i >= 0 && i < rangees_.size() ? &rangees_[i] : nullptr;
}

int ModeleDeLaListe::rangDe(const QString& identite) const {
    for (int i = 0; i < rangees_.size(); ++i)
        if (rangees_[i].ligne.identite() == identite)
            return i;
    return -1;
}

int ModeleDeLaListe::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : nombreDeRangees();
}

QModelIndex ModeleDeLaListe::index(int row, int column, const QModelIndex& parent) const {
    return row >= 0 && row < nombreDeRangees() && column == 0 && !parent.isValid() ? createIndex(row, column)
                                                                                   : QModelIndex();
}

QVariant ModeleDeLaListe::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool suite = index.row() == rangees_.size();
    const Rangee* r = suite ? nullptr : &rangees_[index.row()];
    const bool entete = r && r->ligne.genre == LigneRecentes::Genre::entete;
    switch (role) {
        case Qt::DisplayRole:
            return suite ? libelleSuite_ : entete ? r->ligne.titre : r->titre;
        case Qt::AccessibleTextRole:
            if (suite)
                return libelleSuite_;
            return entete ? r->ligne.titre : r->titre;
        case RoleId:
            return r && !entete ? QVariant(r->ligne.note.id) : QVariant();
        case RoleIdentite:
            return r ? QVariant(r->ligne.identite()) : QVariant();
        case RoleSuite:
            return suite;
        case RoleSuiteEnCours:
            return suite && suiteEnCours_;
        case RoleEntete:
            return entete;
        case RoleChoisie:
            return r && r->choisie;
        case Qt::ToolTipRole:
            return r && !entete && !r->sansTitre ? QVariant(r->titre) : QVariant();
        default:
            return {};
    }
}

namespace {
// La liste a 8 points de marge de chaque côté.
QRect interieur(const QRect& rangee) {
    return rangee.adjusted(8, 0, -8, 0);
}
}  // namespace

Qt::ItemFlags ModeleDeLaListe::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    const Rangee* r = rangee(index.row());
    if (r && r->ligne.genre == LigneRecentes::Genre::note && !r->ligne.note.partage)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList ModeleDeLaListe::mimeTypes() const {
    return {QStringLiteral("text/plain")};
}

QMimeData* ModeleDeLaListe::mimeData(const QModelIndexList& indexes) const {
    const Rangee* r = indexes.isEmpty() ? nullptr : rangee(indexes.front().row());
    if (!r || r->ligne.genre != LigneRecentes::Genre::note)
        return nullptr;
    auto* m = new QMimeData;
    m->setText(QStringLiteral("note:") + r->ligne.note.id);
    return m;
}

QRect DelegueDeLaListe::triangle(const QRect& rangee, int profondeur) {
    const QRect r = interieur(rangee);
    return {r.left() + 14 * profondeur + 4, r.top() + 7, 22, 22};
}

QRect DelegueDeLaListe::boutonDeMenu(const QRect& rangee) {
    const QRect r = interieur(rangee);
    constexpr int cote = 24;
    return {r.right() + 1 - 16 - cote, r.center().y() - cote / 2 + 1, cote, cote};
}

namespace {

QFont policeDuTitre() {
    return Typographie::texte(14, QFont::DemiBold);
}

// Le cadre du contenu d'une rangée de note : ses retraits, 8 points dessus et dessous, 44 au bout.
QRect cadreDeNote(const QRect& rangee, const ModeleDeLaListe::Rangee& r) {
    const int profondeur = r.ligne.profondeur;
    const int gauche = r.imbriquee ? 14 * profondeur + 28 : 12 * profondeur + 16;
    return interieur(rangee).adjusted(gauche, 8, -44, -8);
}

bool avecIcone(const ModeleDeLaListe::Rangee& r) {
    return r.ligne.note.icone && !r.ligne.note.icone->isEmpty();
}

// La première ligne : l'icône, le titre coupé à la place qui reste, la marque de partage, les non-lus.
struct PremiereLigne {
    QRect titre;
    QString titreMontre;
    QRect partage;
    QRect nonLus;
};

PremiereLigne premiereLigne(const QRect& rangee, const ModeleDeLaListe::Rangee& r) {
    PremiereLigne l;
    const QRect cadre = cadreDeNote(rangee, r);
    int x = cadre.left();
    const int y = cadre.top();
    if (avecIcone(r))
        x += 16 + 4;
    const QSizeF compte = PiecesDeCommentaires::tailleDuCompte(r.nonLus);
    const int largeurDuCompte = int(std::ceil(compte.width()));
    const QFontMetrics fm(policeDuTitre());
    const int reste = cadre.right() - x - (r.partageeParMoi ? 16 : 0) - (r.nonLus > 0 ? largeurDuCompte + 4 : 0);
    l.titreMontre = fm.elidedText(r.titre, Qt::ElideRight, std::max(0, reste));
    l.titre = QRect(x, y, std::max(0, reste), 20);
    x += fm.horizontalAdvance(l.titreMontre) + 4;
    if (r.partageeParMoi) {
        l.partage = QRect(x, y + 4, 12, 12);
        x += 16;
    }
    if (r.nonLus > 0)
        l.nonLus = QRect(x, y + (20 - int(std::ceil(compte.height()))) / 2, largeurDuCompte,
                         int(std::ceil(compte.height())));
    return l;
}

}  // namespace

DelegueDeLaListe::Pieces DelegueDeLaListe::pieces(const QRect& rangee, const ModeleDeLaListe::Rangee& r) {
    const PremiereLigne l = premiereLigne(rangee, r);
    return {l.partage, l.nonLus};
}

QString DelegueDeLaListe::titreMontre(const QRect& rangee, const ModeleDeLaListe::Rangee& r) {
    return premiereLigne(rangee, r).titreMontre;
}

void DelegueDeLaListe::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* vue = qobject_cast<const QWidget*>(option.widget);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QString texte = index.data(Qt::DisplayRole).toString();
    const auto* modele = qobject_cast<const ModeleDeLaListe*>(index.model());
    const ModeleDeLaListe::Rangee* r = modele ? modele->rangee(index.row()) : nullptr;
    if (index.data(ModeleDeLaListe::RoleSuite).toBool()) {
        if (option.state & QStyle::State_MouseOver) {
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::couleur(&Palette::champ, vue));
            p->drawRoundedRect(QRectF(option.rect).adjusted(4, 2, -4, -2), 4, 4);
        }
        const QFont police = Typographie::texte(11, QFont::Normal);
        const QColor encre = Theme::couleur(&Palette::encreTertiaire, vue);
        p->setFont(police);
        p->setPen(encre);
        if (index.data(ModeleDeLaListe::RoleSuiteEnCours).toBool()) {
            // Un petit rouet avant le texte, la rangée restant centrée.
            const int l = QFontMetrics(police).horizontalAdvance(texte);
            const int d = 10;
            const int x = option.rect.center().x() - (l + d + 6) / 2;
            const QRect rouet(x, option.rect.center().y() - d / 2, d, d);
            QPen trait(encre, 1.5);
            trait.setCapStyle(Qt::RoundCap);
            p->setPen(trait);
            p->drawArc(rouet, 90 * 16, 270 * 16);
            p->setPen(encre);
            p->drawText(QRect(x + d + 6, option.rect.top(), l + 2, option.rect.height()), Qt::AlignVCenter, texte);
        } else {
            p->drawText(option.rect, Qt::AlignCenter, texte);
        }
    } else if (r && r->ligne.genre == LigneRecentes::Genre::entete) {
        QFont police = Typographie::texte(11, QFont::DemiBold);
        police.setLetterSpacing(QFont::AbsoluteSpacing, 0.275);
        p->setFont(police);
        p->setPen(Theme::couleur(&Palette::encreTertiaire, vue));
        p->drawText(interieur(option.rect).adjusted(8, 12, -8, -4), Qt::AlignLeft | Qt::AlignVCenter, texte.toUpper());
    } else if (r) {
        // Le lavis sous la note retenue, à 60 % sous celle qu'on survole.
        const double survol = colonne_ ? colonne_->survolDe(index) : 0;
        if (r->choisie || survol > 0) {
            p->setPen(Qt::NoPen);
            QColor fond = Theme::couleur(&Palette::lavis, vue);
            if (!r->choisie)
                fond = Theme::avecOpacite(fond, 0.6 * survol);
            p->setBrush(fond);
            p->drawRoundedRect(QRectF(interieur(option.rect)), 12, 12);
        }
        const int profondeur = r->ligne.profondeur;
        const QRect cadre = cadreDeNote(option.rect, *r);
        if (r->bascule)
            PictoVue::dessiner(*p, r->deplie ? Picto::chevronBas : Picto::chevronDroit,
                               QPointF(triangle(option.rect, profondeur).topLeft()) + QPointF(4.5, 4.5), 13,
                               Theme::couleur(&Palette::encreAttenuee, vue), 1.5);
        // Première ligne : icône, titre, marque de partage, non-lus.
        const PremiereLigne ligne = premiereLigne(option.rect, *r);
        const int y1 = cadre.top();
        if (avecIcone(*r)) {
            const QString& icone = *r->ligne.note.icone;
            p->setFont(Typographie::texte(14, QFont::Normal));
            p->setPen(Theme::couleur(&Palette::encre, vue));
            p->drawText(QRect(cadre.left(), y1, 18, 20), Qt::AlignCenter,
                        icone.startsWith(u"quorel:") ? QString() : icone);
        }
        p->setFont(policeDuTitre());
        p->setPen(Theme::couleur(r->sansTitre ? &Palette::encreAttenuee : &Palette::encre, vue));
        p->drawText(ligne.titre, Qt::AlignLeft | Qt::AlignVCenter, ligne.titreMontre);
        if (r->partageeParMoi)
            PictoVue::dessiner(*p, Picto::personnes, ligne.partage.topLeft(), 12,
                               Theme::couleur(&Palette::encreTertiaire, vue), 1.5);
        if (r->nonLus > 0)
            PiecesDeCommentaires::dessinerLeCompte(*p, ligne.nonLus.topLeft(), r->nonLus, vue);
        // Le bouton « … » d'une note qui n'est pas partagée avec moi, survolée ou dont le menu est ouvert.
        const bool menuOuvert = colonne_ && !colonne_->menuDe().isEmpty() && colonne_->menuDe() == r->ligne.identite();
        if (!r->ligne.note.partage && ((option.state & QStyle::State_MouseOver) || menuOuvert)) {
            const QRect b = boutonDeMenu(option.rect);
            const auto pointeur = colonne_ ? colonne_->pointeur() : std::nullopt;
            if (menuOuvert || (pointeur && b.contains(*pointeur))) {
                p->setPen(Qt::NoPen);
                p->setBrush(Theme::couleur(&Palette::lavis, vue));
                p->drawEllipse(QRectF(b));
            }
            PictoVue::dessiner(*p, Picto::pointsVerticaux, QPointF(b.topLeft()) + QPointF(5, 5), 14,
                               Theme::couleur(&Palette::encreTertiaire, vue), 1.5);
        }
        // Deuxième ligne : la date, puis le résumé.
        int y = y1 + 20 + 2;
        if (!r->date.isEmpty() || !r->resume.isEmpty()) {
            const QFont petite = Typographie::texte(13, QFont::Normal);
            p->setFont(petite);
            int x2 = cadre.left();
            if (!r->date.isEmpty()) {
                p->setPen(Theme::couleur(&Palette::encreAttenuee, vue));
                p->drawText(QRect(x2, y, cadre.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, r->date);
                x2 += QFontMetrics(petite).horizontalAdvance(r->date) + 6;
            }
            if (!r->resume.isEmpty()) {
                p->setPen(Theme::couleur(&Palette::encreTertiaire, vue));
                const int l = std::max(0, cadre.right() - x2);
                p->drawText(QRect(x2, y, l, 20), Qt::AlignLeft | Qt::AlignVCenter,
                            QFontMetrics(petite).elidedText(r->resume, Qt::ElideRight, l));
            }
            y += 20 + 2;
        }
        // Troisième ligne : le dossier.
        if (!r->chemin.isEmpty()) {
            const QColor tertiaire = Theme::couleur(&Palette::encreTertiaire, vue);
            PictoVue::dessiner(*p, Picto::dossier, QPointF(cadre.left(), y + 2), 12, tertiaire, 1.5);
            const QFont petite = Typographie::texte(12, QFont::Normal);
            p->setFont(petite);
            p->setPen(tertiaire);
            const int l = std::max(0, cadre.width() - 16);
            p->drawText(QRect(cadre.left() + 16, y, l, 16), Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(petite).elidedText(r->chemin, Qt::ElideRight, l));
        }
    }
    // Pas d'anneau de focus : la note retenue, que suivent les flèches, se voit à son fond.
    p->restore();
}

QSize DelegueDeLaListe::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // La vue remesure toutes ses rangées à chaque ajout : une rangée se mesure sans passer par data().
    // La classe du modèle ne se relit que quand il change.
    if (!vu_ || index.model() != vu_.data()) {
        vu_ = index.model();
        rangeesVues_ = qobject_cast<const ModeleDeLaListe*>(index.model());
    }
    const int h = rangeesVues_ ? rangeesVues_->hauteurDe(index.row()) : 0;
    if (h > 0)
        return {option.rect.width(), h};
    if (index.data(ModeleDeLaListe::RoleSuite).toBool()) {
        const QFontMetrics m(Typographie::texte(11, QFont::Normal));
        return {option.rect.width(), m.height() + 2 * margeDeSuite};
    }
    return {option.rect.width(), hauteurDeNote};
}

int ModeleDeLaListe::Rangee::hauteur() const {
    if (ligne.genre == LigneRecentes::Genre::entete)
        return hauteurDEntete;
    int h = 20;
    if (!date.isEmpty() || !resume.isEmpty())
        h += 2 + 20;
    if (!chemin.isEmpty())
        h += 2 + 16;
    return h + 16;
}

// ---- La colonne ----

namespace {

// Le glisser d'une rangée de note part avec son aperçu, en copie.
class ListeDesNotes final : public QListView {
    Q_OBJECT
public:
    ListeDesNotes(ColonneDesNotes* colonne) : QListView(colonne), colonne_(colonne) {}
    ColonneDesNotes* colonne() const { return colonne_; }
    // Le fil de défilement, fin et transparent, passe sur la marge de droite des rangées au lieu
    // de leur prendre leur largeur : les titres gardent la place que la colonne leur donne.
    void laisserLeFilParDessus() {
        QScrollBar* barre = verticalScrollBar();
        const int sous = barre->maximum() > barre->minimum() ? barre->sizeHint().width() : 0;
        if (viewportMargins().right() != -sous)
            setViewportMargins(0, 0, -sous, 0);
        if (QWidget* porte = barre->parentWidget(); porte && porte != this)
            porte->raise();
    }

protected:
    void startDrag(Qt::DropActions) override {
        GlisseurDeDossier::lancer(this, Picto::document);
    }
    // QListView remet toutes ses rangées en page à chaque changement : une rangée qui dit garder sa
    // hauteur n'est que repeinte.
    void dataChanged(const QModelIndex& debut, const QModelIndex& fin, const QList<int>& roles) override {
        if (!roles.isEmpty() && !roles.contains(Qt::SizeHintRole))
            QAbstractItemView::dataChanged(debut, fin, roles);
        else
            QListView::dataChanged(debut, fin, roles);
    }

private:
    ColonneDesNotes* colonne_;
};

// ---- L'accessibilité de la liste ----
//
// La liste se lit comme une liste de rangées (une note, un en-tête de
// section, « Charger la suite »), chacune tenue par son identité : une note
// qui a des sous-pages est dépliable, et dépliée quand elles sont montrées ;
// ses pièces sont ses enfants (le triangle, la marque de partage, les
// non-lus, le bouton « … »). Les interfaces d'une rangée vivent avec la liste.

class RangeeAccessible;

// Une pièce d'une rangée de note : un bouton (le triangle, « … ») ou une marque.
class PieceAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    enum class Genre { bascule, partage, nonLus, menu };
    PieceAccessible(RangeeAccessible* rangee, Genre genre) : rangee_(rangee), genre_(genre) {}
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override {
        return genre_ == Genre::bascule || genre_ == Genre::menu ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface && role() == QAccessible::Button
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& nom) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    Genre genre() const { return genre_; }

private:
    RangeeAccessible* rangee_;
    Genre genre_;
};

class RangeeAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RangeeAccessible(ListeDesNotes* liste, QString identite) : liste_(liste), identite_(std::move(identite)) {}
    ~RangeeAccessible() override {
        for (const QAccessible::Id id : std::as_const(pieces_))
            QAccessible::deleteAccessibleInterface(id);
    }
    ListeDesNotes* liste() const { return liste_; }
    // Le rang de la rangée dans le modèle ; -1 quand elle n'y est plus.
    int rang() const {
        if (!liste_)
            return -1;
        auto* m = static_cast<ModeleDeLaListe*>(liste_->model());
        if (identite_ != QLatin1String("suite"))
            return m->rangDe(identite_);
        // « Charger la suite » : la dernière rangée, quand elle est là.
        const int derniere = m->rowCount() - 1;
        return derniere >= 0 && m->index(derniere).data(ModeleDeLaListe::RoleSuite).toBool() ? derniere : -1;
    }
    const ModeleDeLaListe::Rangee* rangee() const {
        const int i = rang();
        return i >= 0 ? static_cast<ModeleDeLaListe*>(liste_->model())->rangee(i) : nullptr;
    }
    bool estUneNote() const {
        const auto* r = rangee();
        return r && r->ligne.genre == LigneRecentes::Genre::note;
    }
    // Le rectangle de la rangée dans la vue.
    QRect cadre() const { return liste_->visualRect(liste_->model()->index(rang(), 0)); }
    QPoint versLEcran(const QRect& r) const { return liste_->viewport()->mapToGlobal(r.topLeft()); }
    // Les pièces montrées, dans l'ordre de la rangée.
    QList<PieceAccessible*> pieces() const {
        QList<PieceAccessible*> r;
        const auto* n = rangee();
        if (!n || n->ligne.genre != LigneRecentes::Genre::note)
            return r;
        using G = PieceAccessible::Genre;
        QList<G> genres;
        if (n->bascule)
            genres << G::bascule;
        if (n->partageeParMoi)
            genres << G::partage;
        if (n->nonLus > 0)
            genres << G::nonLus;
        if (!n->ligne.note.partage)
            genres << G::menu;
        for (const G g : genres)
            r << piece(g);
        return r;
    }

    bool isValid() const override { return rang() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return liste_ ? liste_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(liste_.data()); }
    QAccessibleInterface* child(int i) const override {
        const auto p = pieces();
        return i >= 0 && i < p.size() ? p[i] : nullptr;
    }
    int childCount() const override { return int(pieces().size()); }
    int indexOfChild(const QAccessibleInterface* enfant) const override {
        const auto p = pieces();
        for (int i = 0; i < p.size(); ++i)
            if (p[i] == enfant)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (auto* p : pieces())
            if (p->rect().contains(x, y))
                return p;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        const auto* r = rangee();
        const int i = rang();
        if (i < 0)
            return {};
        const QString affiche = liste_->model()->index(i, 0).data(Qt::AccessibleTextRole).toString();
        if (!r || r->ligne.genre != LigneRecentes::Genre::note)
            return t == QAccessible::Name ? affiche : QString();
        if (t == QAccessible::Name) {
            QStringList dit{affiche};
            if (r->partageeParMoi)
                dit << QStringLiteral("Note partagée");
            if (r->nonLus > 0)
                dit << PiecesDeCommentaires::libelleDesNonLus(r->nonLus);
            return dit.join(QStringLiteral(", "));
        }
        if (t == QAccessible::Description) {
            QStringList dit{r->date, r->resume, r->chemin};
            dit.removeAll(QString());
            return dit.join(QStringLiteral(", "));
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = cadre();
        return QRect(versLEcran(r), r.size());
    }
    QAccessible::Role role() const override {
        const auto* r = rangee();
        if (!r)
            return rang() >= 0 ? QAccessible::Button : QAccessible::ListItem;
        return r->ligne.genre == LigneRecentes::Genre::entete ? QAccessible::StaticText : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (!liste_->isVisible() || !cadre().intersects(liste_->viewport()->rect()))
            s.invisible = true;
        const auto* r = rangee();
        if (r && r->ligne.genre == LigneRecentes::Genre::note) {
            s.selectable = true;
            s.focusable = true;
            s.selected = r->choisie;
            s.focused = liste_->hasFocus() && liste_->currentIndex().row() == rang();
            s.expandable = r->bascule;
            s.expanded = r->bascule && r->deplie;
            s.collapsed = r->bascule && !r->deplie;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface && role() != QAccessible::StaticText
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }
    QStringList actionNames() const override {
        QStringList a{pressAction()};
        if (const auto* r = rangee(); r && r->bascule)
            a << (r->deplie ? decreaseAction() : increaseAction());
        if (const auto* r = rangee(); r && r->ligne.genre == LigneRecentes::Genre::note && !r->ligne.note.partage)
            a << showMenuAction();
        return a;
    }
    QString localizedActionName(const QString& nom) const override {
        if (nom == increaseAction())
            return QStringLiteral("Déplier les sous-pages");
        if (nom == decreaseAction())
            return QStringLiteral("Replier les sous-pages");
        if (nom == showMenuAction())
            return QStringLiteral("Actions de la note");
        return QAccessibleActionInterface::localizedActionName(nom);
    }
    void doAction(const QString& nom) override {
        const int i = rang();
        if (i < 0)
            return;
        const QModelIndex index = liste_->model()->index(i, 0);
        if (nom == pressAction())
            emit liste_->clicked(index);
        else if (nom == increaseAction() || nom == decreaseAction())
            liste_->colonne()->cliquer(index, DelegueDeLaListe::triangle(cadre(), rangee()->ligne.profondeur).center());
        else if (nom == showMenuAction())
            liste_->colonne()->ouvrirLeMenuDeLaNote(index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    PieceAccessible* piece(PieceAccessible::Genre g) const {
        const int cle = int(g);
        if (const auto it = pieces_.constFind(cle); it != pieces_.cend())
            if (auto* p = static_cast<PieceAccessible*>(QAccessible::accessibleInterface(*it)))
                return p;
        auto* p = new PieceAccessible(const_cast<RangeeAccessible*>(this), g);
        pieces_.insert(cle, QAccessible::registerAccessibleInterface(p));
        return p;
    }
    QPointer<ListeDesNotes> liste_;
    QString identite_;
    mutable QHash<int, QAccessible::Id> pieces_;
};

bool PieceAccessible::isValid() const {
    if (!rangee_->isValid())
        return false;
    for (auto* p : rangee_->pieces())
        if (p == this)
            return true;
    return false;
}

QWindow* PieceAccessible::window() const {
    return rangee_->window();
}

QAccessibleInterface* PieceAccessible::parent() const {
    return rangee_;
}

QString PieceAccessible::text(QAccessible::Text t) const {
    const auto* r = rangee_->rangee();
    if (!r || (t != QAccessible::Name && t != QAccessible::Description))
        return {};
    if (t == QAccessible::Description)
        return {};
    switch (genre_) {
        case Genre::bascule:
            return r->deplie ? QStringLiteral("Replier les sous-pages") : QStringLiteral("Déplier les sous-pages");
        case Genre::partage:
            return QStringLiteral("Note partagée");
        case Genre::nonLus:
            return PiecesDeCommentaires::libelleDesNonLus(r->nonLus);
        case Genre::menu:
            return QStringLiteral("Actions de la note ") + texteMontre(r->ligne.note.title);
    }
    return {};
}

QRect PieceAccessible::rect() const {
    const auto* r = rangee_->rangee();
    if (!r)
        return {};
    const QRect cadre = rangee_->cadre();
    QRect ici;
    switch (genre_) {
        case Genre::bascule:
            ici = DelegueDeLaListe::triangle(cadre, r->ligne.profondeur);
            break;
        case Genre::partage:
            ici = DelegueDeLaListe::pieces(cadre, *r).partage;
            break;
        case Genre::nonLus:
            ici = DelegueDeLaListe::pieces(cadre, *r).nonLus;
            break;
        case Genre::menu:
            ici = DelegueDeLaListe::boutonDeMenu(cadre);
            break;
    }
    return QRect(rangee_->versLEcran(ici), ici.size());
}

QAccessible::State PieceAccessible::state() const {
    QAccessible::State s = rangee_->state();
    s.selectable = s.selected = s.focusable = s.focused = false;
    s.expandable = s.expanded = s.collapsed = false;
    if (genre_ == Genre::bascule) {
        const auto* r = rangee_->rangee();
        s.expandable = true;
        s.expanded = r && r->deplie;
        s.collapsed = r && !r->deplie;
    }
    return s;
}

void PieceAccessible::doAction(const QString& nom) {
    if (nom != pressAction())
        return;
    if (genre_ == Genre::bascule)
        rangee_->doAction(rangee_->rangee() && rangee_->rangee()->deplie ? decreaseAction() : increaseAction());
    else if (genre_ == Genre::menu)
        rangee_->doAction(showMenuAction());
}

class ListeDesNotesAccessible final : public QAccessibleWidget {
public:
    explicit ListeDesNotesAccessible(ListeDesNotes* liste) : QAccessibleWidget(liste, QAccessible::List) {}
    ~ListeDesNotesAccessible() override {
        for (const QAccessible::Id id : std::as_const(rangees_))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return liste() ? liste()->model()->rowCount() : 0; }
    QAccessibleInterface* child(int i) const override {
        if (!liste() || i < 0 || i >= childCount())
            return nullptr;
        const QModelIndex index = liste()->model()->index(i, 0);
        const QString identite = index.data(ModeleDeLaListe::RoleSuite).toBool()
                                     ? QStringLiteral("suite")
                                     : index.data(ModeleDeLaListe::RoleIdentite).toString();
        if (const auto it = rangees_.constFind(identite); it != rangees_.cend())
            if (auto* r = QAccessible::accessibleInterface(*it))
                return r;
        // Les rangées parties n'ont plus d'interface : la liste n'en garde que pour celles qu'elle montre.
        oublierLesAbsentes();
        auto* r = new RangeeAccessible(liste(), identite);
        rangees_.insert(identite, QAccessible::registerAccessibleInterface(r));
        return r;
    }
    int indexOfChild(const QAccessibleInterface* enfant) const override {
        for (auto it = rangees_.cbegin(); it != rangees_.cend(); ++it)
            if (QAccessible::accessibleInterface(*it) == enfant)
                return static_cast<const RangeeAccessible*>(enfant)->rang();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!liste())
            return nullptr;
        const QPoint ici = liste()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex i = liste()->indexAt(ici);
        return i.isValid() ? child(i.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex i = liste() ? liste()->currentIndex() : QModelIndex();
        return liste() && liste()->hasFocus() && i.isValid() ? child(i.row()) : nullptr;
    }

private:
    ListeDesNotes* liste() const { return static_cast<ListeDesNotes*>(widget()); }
    void oublierLesAbsentes() const {
        for (auto it = rangees_.begin(); it != rangees_.end();) {
            auto* r = static_cast<RangeeAccessible*>(QAccessible::accessibleInterface(*it));
            if (!r || !r->isValid()) {
                if (r)
                    QAccessible::deleteAccessibleInterface(*it);
                it = rangees_.erase(it);
            } else {
                ++it;
            }
        }
    }
    mutable QHash<QString, QAccessible::Id> rangees_;
};

QAccessibleInterface* fabriqueDeLaListe(const QString& classe, QObject* objet) {
    if (classe == QLatin1String(ListeDesNotes::staticMetaObject.className()))
        if (auto* liste = qobject_cast<ListeDesNotes*>(objet))
            return new ListeDesNotesAccessible(liste);
    return nullptr;
}

}  // namespace

ColonneDesNotes::ColonneDesNotes(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDeLaListe);
        return true;
    }();
    Q_UNUSED(installee);
    pile_ = new QStackedLayout(this);
    fantome_ = new FantomeDeListe(this);
    cadreEchec_ = new QWidget(this);
    auto* l = new QVBoxLayout(cadreEchec_);
    l->setContentsMargins(0, 0, 0, 0);
    liste_ = new ListeDesNotes(this);
    defilement_ = new DefilementDeListe(liste_);
    survol_ = new SurvolDesRangees(liste_, ModeleDeLaListe::RoleIdentite);
    liste_->setFrameShape(QFrame::NoFrame);
    liste_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Theme::poserFilDeDefilement(liste_->verticalScrollBar());
    connect(liste_->verticalScrollBar(), &QScrollBar::rangeChanged, liste_,
            [liste = static_cast<ListeDesNotes*>(liste_)] { liste->laisserLeFilParDessus(); });
    liste_->setMouseTracking(true);
    liste_->setUniformItemSizes(false);
    liste_->setSpacing(0);
    liste_->viewport()->setAutoFillBackground(false);
    liste_->setAttribute(Qt::WA_TranslucentBackground);
    liste_->setItemDelegate(new DelegueDeLaListe(this, liste_));
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    liste_->setAccessibleName(QStringLiteral("Notes"));
    liste_->setDragEnabled(true);
    liste_->setDragDropMode(QAbstractItemView::DragOnly);
    liste_->setDefaultDropAction(Qt::CopyAction);
    rangees_ = new ModeleDeLaListe(this);
    liste_->setModel(rangees_);
    cadreVide_ = new QWidget(this);
    auto* lv = new QVBoxLayout(cadreVide_);
    lv->setContentsMargins(0, 24, 0, 0);
    pile_->addWidget(fantome_);
    pile_->addWidget(cadreEchec_);
    pile_->addWidget(liste_);
    pile_->addWidget(cadreVide_);
    connect(liste_, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (!modele_)
            return;
        if (i.data(ModeleDeLaListe::RoleSuite).toBool()) {
            if (!modele_->suiteEnCours())
                lancerEnFond(modele_->chargerLaSuite());
            return;
        }
        if (const QString id = i.data(ModeleDeLaListe::RoleId).toString(); !id.isEmpty())
            modele_->demander(id);
    });
    liste_->installEventFilter(this);
    liste_->viewport()->installEventFilter(this);
    connect(liste_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ColonneDesNotes::suiteEnVue);
    connect(modele_, &NotesView::change, this, &ColonneDesNotes::suivre);
    connect(modele_, &NotesView::clavierALaListe, liste_, [this] { liste_->setFocus(Qt::OtherFocusReason); });
    connect(modele_, &NotesView::clavierALaNote, liste_, [this] { liste_->clearFocus(); });
    suivre();
}

int ColonneDesNotes::montre() const {
    return pile_->currentIndex();
}

void ColonneDesNotes::cliquer(const QModelIndex& i, QPoint point) {
    if (!modele_ || !i.isValid())
        return;
    const ModeleDeLaListe::Rangee* r = rangees_->rangee(i.row());
    if (r && r->bascule && DelegueDeLaListe::triangle(liste_->visualRect(i), r->ligne.profondeur).contains(point)) {
        modele_->basculerSousPages(r->ligne.note.id);
        return;
    }
    emit liste_->clicked(i);
}

bool ColonneDesNotes::eventFilter(QObject* objet, QEvent* evenement) {
    // La commande « Supprimer » du menu Édition vaut pour la liste tant qu'elle a le clavier.
    if (objet == liste_ && (evenement->type() == QEvent::FocusIn || evenement->type() == QEvent::FocusOut)) {
        std::function<void()> supprimer;
        if (evenement->type() == QEvent::FocusIn)
            supprimer = [m = QPointer<NotesView>(modele_)] {
                if (m)
                    m->demanderLaSuppression();
            };
        ValeursFocalisees::partagees().publier(liste_, ValeursFocalisees::Cle::supprimerDansLaListe,
                                               std::move(supprimer));
    }
    if (objet == liste_->viewport() && evenement->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(evenement);
        const QModelIndex i = liste_->indexAt(e->position().toPoint());
        const ModeleDeLaListe::Rangee* r = i.isValid() ? rangees_->rangee(i.row()) : nullptr;
        // Le triangle déplie sans ouvrir la note.
        if (r && r->bascule && e->button() == Qt::LeftButton &&
            DelegueDeLaListe::triangle(liste_->visualRect(i), r->ligne.profondeur).contains(e->position().toPoint())) {
            if (modele_)
                modele_->basculerSousPages(r->ligne.note.id);
            return true;
        }
        // Le bouton « … » d'une note survolée ouvre son menu, sans ouvrir la note.
        if (r && r->ligne.genre == LigneRecentes::Genre::note && !r->ligne.note.partage &&
            e->button() == Qt::LeftButton &&
            DelegueDeLaListe::boutonDeMenu(liste_->visualRect(i)).contains(e->position().toPoint())) {
            ouvrirLeMenuDeLaNote(i);
            return true;
        }
        // Un en-tête de section ne se choisit pas.
        if (i.isValid() && i.data(ModeleDeLaListe::RoleEntete).toBool())
            return true;
    }
    // Un titre coupé se lit en entier dans sa bulle ; un titre montré entier n'en a pas.
    if (objet == liste_->viewport() && evenement->type() == QEvent::ToolTip) {
        auto* e = static_cast<QHelpEvent*>(evenement);
        const QModelIndex i = liste_->indexAt(e->pos());
        const ModeleDeLaListe::Rangee* r = i.isValid() ? rangees_->rangee(i.row()) : nullptr;
        const bool coupe = r && DelegueDeLaListe::titreMontre(liste_->visualRect(i), *r) != r->titre;
        const QString bulle = coupe ? i.data(Qt::ToolTipRole).toString() : QString();
        if (bulle.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(e->globalPos(), bulle, liste_->viewport(), liste_->visualRect(i));
        return true;
    }
    // Le pointeur sur la vue : le bouton « … » de sa rangée se marque sous lui.
    if (objet == liste_->viewport() &&
        (evenement->type() == QEvent::MouseMove || evenement->type() == QEvent::Leave)) {
        const auto avant = pointeur_;
        pointeur_ = evenement->type() == QEvent::MouseMove
                        ? std::optional(static_cast<QMouseEvent*>(evenement)->position().toPoint())
                        : std::nullopt;
        for (const auto& p : {avant, pointeur_})
            if (p)
                if (const QModelIndex i = liste_->indexAt(*p); i.isValid())
                    liste_->viewport()->update(liste_->visualRect(i));
    }
    // Le menu d'une rangée : l'ouvrir dans sa fenêtre ; renommer et supprimer une note qui n'est pas partagée avec moi.
    if (objet == liste_->viewport() && evenement->type() == QEvent::ContextMenu && modele_) {
        auto* e = static_cast<QContextMenuEvent*>(evenement);
        const QModelIndex i = liste_->indexAt(e->pos());
        const ModeleDeLaListe::Rangee* r = i.isValid() ? rangees_->rangee(i.row()) : nullptr;
        if (!r || r->ligne.genre != LigneRecentes::Genre::note)
            return true;
        const ResumeNote note = r->ligne.note;
        QPointer<NotesView> m(modele_);
        const auto ouvrirNote = Chrome::valeurs(this).ouvrirNote;
        menuOuvert_ = MenuContextuel::ouvrir(this, e->globalPos(),
                                             QStringLiteral("Actions de la note ") + texteMontre(note.title),
                                             elementsDuClicDroit(note, ouvrirNote));
        return true;
    }
    if (objet == liste_ && evenement->type() == QEvent::KeyPress && modele_) {
        auto* e = static_cast<QKeyEvent*>(evenement);
        bool prise = false;
        switch (e->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up: {
                std::optional<QString> choisie;
                prise = modele_->passerALaVoisine(e->key() == Qt::Key_Down ? 1 : -1, &choisie);
                if (choisie)
                    if (const int rang = rangees_->rangDe(*choisie); rang >= 0)
                        liste_->scrollTo(rangees_->index(rang));
                break;
            }
            // Le retour arrière est la touche d'effacement du clavier ; Suppr l'effacement avant.
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
                prise = modele_->demanderLaSuppression();
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                prise = modele_->descendreDansLaNote();
                break;
            case Qt::Key_Tab:
                prise = !(e->modifiers() & Qt::ShiftModifier) && modele_->descendreDansLaNote();
                break;
            default:
                if (e->text() == QString(QChar(0x7f)))
                    prise = modele_->demanderLaSuppression();
                break;
        }
        if (prise)
            return true;
    }
    return QWidget::eventFilter(objet, evenement);
}

ElementsMenu ColonneDesNotes::elementsDuClicDroit(const ResumeNote& note,
                                                  const std::function<void(const QString&)>& ouvrirNote) const {
    QPointer<NotesView> m(modele_);
    const auto entree = [](const QString& titre, std::function<void()> faire, bool destructif = false) {
        ElementMenu e{ElementMenu::Genre::action, titre};
        e.action = std::move(faire);
        e.destructif = destructif;
        return e;
    };
    ElementsMenu e;
    e << entree(QStringLiteral("Ouvrir dans une fenêtre"), [ouvrirNote, id = note.id] {
        if (ouvrirNote)
            ouvrirNote(id);
    });
    if (note.partage)
        return e;
    e << ElementMenu::separateur();
    e << entree(QStringLiteral("Renommer"), [m, note] {
        if (m)
            m->demanderLeRenommage(note);
    });
    e << ElementMenu::separateur();
    if (note.folderId)
        e << entree(QStringLiteral("Sortir du dossier"), [m, id = note.id] {
            if (m)
                lancerEnFond(m->deplacer(id, std::nullopt));
        });
    // Les cibles sous leur en-tête, dans le même panneau.
    const QList<CheminDossier> cibles = ciblesDe(note);
    if (!cibles.isEmpty()) {
        e << ElementMenu::groupe(QStringLiteral("Déplacer vers…"));
        for (const auto& c : cibles)
            e << entree(Rangement::libelleDeCible(c), [m, id = note.id, cible = c.id] {
                if (m)
                    lancerEnFond(m->deplacer(id, cible));
            });
    }
    e << ElementMenu::separateur();
    e << entree(
        QStringLiteral("Supprimer"),
        [m, note] {
            if (m)
                m->poserASupprimer(note);
        },
        true);
    return e;
}

QList<CheminDossier> ColonneDesNotes::ciblesDe(const ResumeNote& note) const {
    // Les dossiers et projets où la note peut aller, sauf le sien.
    QList<CheminDossier> cibles;
    if (const VueNotes* page = modele_ ? modele_->etat().valeur() : nullptr)
        for (const auto& c : Rangement::ciblesDeRangement(*page))
            if (c.id != note.folderId)
                cibles.append(c);
    return cibles;
}

ElementsMenu ColonneDesNotes::elementsDuMenu(const ResumeNote& note) const {
    QPointer<NotesView> m(modele_);
    ElementsMenu e;
    e << ElementMenu::actionPicto(QStringLiteral("Renommer"), Picto::crayon, [m, note] {
        if (m)
            m->demanderLeRenommage(note);
    });
    e << ElementMenu::separateur();
    if (note.folderId)
        e << ElementMenu::actionPicto(QStringLiteral("Sortir du dossier"), Picto::dossier, [m, note] {
            if (m)
                lancerEnFond(m->deplacer(note.id, std::nullopt));
        });
    for (const auto& c : ciblesDe(note))
        e << ElementMenu::actionPicto(QStringLiteral("Déplacer vers ") + Rangement::libelleDeCible(c),
                                      c.genre == QLatin1String("projet") ? Picto::personnes : Picto::dossier,
                                      [m, note, id = c.id] {
                                          if (m)
                                              lancerEnFond(m->deplacer(note.id, id));
                                      });
    e << ElementMenu::separateur();
    e << ElementMenu::actionPicto(
        QStringLiteral("Supprimer"), Picto::corbeille,
        [m, note] {
            if (m)
                m->poserASupprimer(note);
        },
        true);
    return e;
}

QWidget* ColonneDesNotes::ouvrirLeMenuDeLaNote(const QModelIndex& i) {
    const ModeleDeLaListe::Rangee* r = i.isValid() ? rangees_->rangee(i.row()) : nullptr;
    if (!modele_ || !r || r->ligne.genre != LigneRecentes::Genre::note || r->ligne.note.partage)
        return nullptr;
    if (menuDeLaNote_)
        menuDeLaNote_->close();
    const ResumeNote note = r->ligne.note;
    const QRect bouton = DelegueDeLaListe::boutonDeMenu(liste_->visualRect(i));
    QPointer<ColonneDesNotes> moi(this);
    // Le bouton reste montré tant que son menu est ouvert, même quand le pointeur a quitté la rangée.
    menuDe_ = r->ligne.identite();
    menuDeLaNote_ = Surgissants::menuAuPoint(
        this, QStringLiteral("Actions de la note ") + texteMontre(note.title),
        liste_->viewport()->mapToGlobal(bouton.bottomLeft() + QPoint(0, 4)), {},
        [moi, note](const Surgissants::Fermer&) { return moi ? moi->elementsDuMenu(note) : ElementsMenu{}; });
    connect(menuDeLaNote_, &QObject::destroyed, this, [moi] {
        if (!moi)
            return;
        moi->menuDe_.clear();
        moi->liste_->viewport()->update();
    });
    liste_->viewport()->update();
    return menuDeLaNote_;
}

void ColonneDesNotes::suivre() {
    if (!modele_)
        return;
    const auto& etat = modele_->etat();
    if (const QString* message = etat.message()) {
        if (!echec_ || echec_->message() == nullptr || pile_->currentIndex() != 1) {
            delete echec_;
            QPointer<NotesView> m = modele_;
            // Un appel qui rend sa tâche : la coroutine ne tient pas à la fermeture de l'écran d'échec.
            echec_ = new EcranEchec(*message, [m] { return relireLaListe(m); }, cadreEchec_);
            cadreEchec_->layout()->addWidget(echec_);
        }
        pile_->setCurrentIndex(1);
        return;
    }
    const VueNotes* page = etat.valeur();
    if (!page || modele_->listeEnCours()) {
        pile_->setCurrentIndex(0);
        return;
    }
    rangees_->appliquer(*modele_);
    // Sous un autre filtre, les premiers résultats sont en vue, pas le décalage de l'ancienne liste.
    // Un autre dossier : ses rangées partent du haut.
    const QString filtre = modele_->filtre().trimmed();
    if (filtre != filtreVu_ || !FiltreDeNotes::memeListe(modele_->filtrePropriete(), proprieteVue_) ||
        modele_->dossierChoisi() != dossierVu_) {
        filtreVu_ = filtre;
        dossierVu_ = modele_->dossierChoisi();
        proprieteVue_ = modele_->filtrePropriete();
        liste_->scrollToTop();
    }
    if (rangees_->rowCount() == 0) {
        const QString texte = modele_->texteVide();
        if (!vide_ || texteVide_ != texte) {
            delete vide_;
            texteVide_ = texte;
            vide_ = new EtatVide(texte, std::nullopt, cadreVide_);
            static_cast<QVBoxLayout*>(cadreVide_->layout())->addWidget(vide_, 0, Qt::AlignTop);
        }
        pile_->setCurrentIndex(3);
        return;
    }
    pile_->setCurrentIndex(2);
    // La note retenue est la rangée choisie (les aides techniques la lisent ainsi).
    const int choisie = rangees_->rangChoisi();
    if (choisie >= 0)
        liste_->selectionModel()->select(rangees_->index(choisie), QItemSelectionModel::ClearAndSelect);
    else
        liste_->selectionModel()->clearSelection();
    // La rangée demandée : la demande s'efface, la liste y glisse au tour suivant.
    if (const auto id = modele_->aDefiler()) {
        modele_->defile();
        defilement_->demander([this, id = *id] {
            const int rang = rangees_->rangDe(id);
            return rang >= 0 ? rangees_->index(rang) : QModelIndex();
        });
    }
    suiteEnVue();
}

void ColonneDesNotes::suiteEnVue() {
    if (!modele_ || !modele_->filtre().trimmed().isEmpty() || modele_->suiteEnCours())
        return;
    const int derniere = rangees_->rowCount() - 1;
    if (derniere < 0)
        return;
    const QModelIndex i = rangees_->index(derniere);
    if (!i.data(ModeleDeLaListe::RoleSuite).toBool() || !liste_->isVisible())
        return;
    if (liste_->visualRect(i).intersects(liste_->viewport()->rect()))
        lancerEnFond(modele_->chargerLaSuite());
}

#include "ColonneDesNotes.moc"
#include "UI/Composants/MenuContextuel.h"

double ColonneDesNotes::survolDe(const QModelIndex& rangee) const {
    return survol_->niveau(rangee);
}
