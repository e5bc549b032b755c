#include "UI/NotesView/ColonneDesDossiers.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Issue.h"
#include "Core/NotesCollab/Rangement.h"
#include "Core/Rognage.h"
#include "Plateforme/Horloge.h"
#include "UI/NotesView/DefilementDeListe.h"
#include "UI/NotesView/GlisseurDeDossier.h"
#include "UI/NotesView/SurvolDesRangees.h"
#include "UI/ProjetsView/IconeDeProjet.h"

#include "Core/Modeles/Notes/VueDeColonne.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/MenuContextuel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

using Genre = RangeeDeDossiers::Genre;
constexpr int hauteur = 32;
constexpr int retrait = 12;  // par niveau de profondeur
constexpr int coteDuMenu = 20;

QFont policeDuCompte() {
    return Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal));
}

// La largeur du compte d'une rangée, 0 sans compte.
int largeurDuCompte(const RangeeDeDossiers& r) {
    return r.compte ? QFontMetrics(policeDuCompte()).horizontalAdvance(nombreDeNotes(*r.compte)) : 0;
}

}  // namespace

// ---- Les rangées ----

void ModeleDesDossiers::appliquer(QList<RangeeDeDossiers> rangees) {
    const bool memes = rangees.size() == rangees_.size() &&
                       std::equal(rangees.begin(), rangees.end(), rangees_.begin(),
                                  [](const auto& a, const auto& b) { return a.identite() == b.identite(); });
    if (!memes) {
        beginResetModel();
        rangees_ = std::move(rangees);
        endResetModel();
        return;
    }
    for (int i = 0; i < rangees.size(); ++i)
        if (!(rangees[i] == rangees_[i])) {
            rangees_[i] = rangees[i];
            emit dataChanged(index(i), index(i));
        }
}

int ModeleDesDossiers::rangDe(const QString& identite) const {
    for (int i = 0; i < rangees_.size(); ++i)
        if (rangees_[i].identite() == identite)
            return i;
    return -1;
}

int ModeleDesDossiers::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rangees_.size());
}

QVariant ModeleDesDossiers::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rangees_.size())
        return {};
    const auto& r = rangees_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            return r.genre == Genre::dossier ? texteMontre(r.dossier.name) : r.nomAccessible();
        case Qt::AccessibleTextRole:
            return r.nomAccessible();
        // Un dossier fermé n'a ni menu ni dépôt : la bulle et la description disent pourquoi.
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return r.genre == Genre::dossier && r.ferme() ? QVariant(texteDuDossierFerme) : QVariant();
        case RoleIdentite:
            return r.identite();
        default:
            return {};
    }
}

// ---- Le dessin ----

QRect DelegueDesDossiers::triangle(const QRect& rangee, qint64 profondeur) {
    // Le carré de 20 du bouton de dépli, 4 + 12 × profondeur du bord.
    const int x = rangee.left() + 4 + int(profondeur) * retrait;
    return {x, rangee.top() + (rangee.height() - 20) / 2, 20, 20};
}

void DelegueDesDossiers::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* modele = qobject_cast<const ModeleDesDossiers*>(index.model());
    if (!modele)
        return;
    const auto& r = modele->rangee(index.row());
    const auto* vue = option.widget;
    const QRect cadre = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QColor tertiaire = Theme::couleur(&Palette::encreTertiaire, vue);
    // Le lavis sous la rangée retenue, à 60 % sous celle qu'on survole.
    const double survol = colonne_ ? colonne_->survolDe(index) : 0;
    if ((r.genre == Genre::toutes || r.genre == Genre::dossier) && (r.actif || survol > 0)) {
        p->setPen(Qt::NoPen);
        const QColor lavis = Theme::couleur(&Palette::lavis, vue);
        p->setBrush(r.actif ? lavis : Theme::avecOpacite(lavis, 0.6 * survol));
        p->drawRoundedRect(QRectF(cadre).adjusted(0, 1, 0, -1), 12, 12);
    }
    // Le compte, à droite, à sa taille naturelle.
    int droite = cadre.right() - 8;
    if (r.compte) {
        const QString n = nombreDeNotes(*r.compte);
        const int l = largeurDuCompte(r);
        p->setFont(policeDuCompte());
        p->setPen(Theme::couleur(&Palette::encreAttenuee, vue));
        p->drawText(QRect(droite - l, cadre.top(), l + 1, cadre.height()), Qt::AlignVCenter | Qt::AlignRight, n);
        droite -= l + 4 + 6;
    }
    // Le bouton « … » d'un dossier survolé ou dont le menu est ouvert ; le nom lui cède sa place.
    const bool geste = r.genre == Genre::dossier && !r.ferme() &&
                       ((option.state & QStyle::State_MouseOver) || (colonne_ && colonne_->menuDe() == r.identite()));
    if (geste) {
        const QRect b = boutonDeMenu(cadre, r);
        PictoVue::dessiner(*p, Picto::pointsVerticaux, QPointF(b.left() + 3, b.top() + 3), 14, tertiaire, 1.5);
        droite = b.left() - 4;
    }
    switch (r.genre) {
        case Genre::fantome: {
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::couleur(&Palette::champ, vue));
            const double y = cadre.center().y() - 7;
            p->drawRoundedRect(QRectF(cadre.left() + 4, y, 14, 14), 4, 4);
            const double l = (((17 * r.fantome) % 40) / 100.0 + 0.45) * 160;
            p->drawRoundedRect(QRectF(cadre.left() + 4 + 14 + 6, y, l, 14), 4, 4);
            break;
        }
        case Genre::aucun:
            p->setFont(Typographie::texte(14, QFont::Normal));
            p->setPen(Theme::couleur(&Palette::encreAttenuee, vue));
            p->drawText(cadre.adjusted(8, 12, -8, -12), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                        r.nomAccessible());
            break;
        case Genre::toutes:
        case Genre::dossier: {
            int x = cadre.left() + 26;
            if (r.genre == Genre::dossier) {
                const QRect t = triangle(cadre, r.dossier.depth);
                // Le triangle sous le pointeur : son rond de survol, de la couleur du fond.
                const auto pointeur = colonne_ ? colonne_->pointeur() : std::nullopt;
                if (r.aDesEnfants && pointeur && t.contains(*pointeur)) {
                    p->setPen(Qt::NoPen);
                    p->setBrush(Theme::couleur(&Palette::fond, vue));
                    p->drawRoundedRect(QRectF(t), 4, 4);
                }
                if (r.aDesEnfants)
                    PictoVue::dessiner(*p, r.replie ? Picto::chevronDroit : Picto::chevronBas,
                                       QPointF(t.left() + 3, t.top() + 3), 14, tertiaire, 1.5);
                // Après le carré du dépli, 4 points, puis l'icône.
                x = t.left() + 20 + 4;
            }
            const QPointF coin(x, cadre.center().y() - 7);
            if (r.projet()) {
                IconeDeProjet icone(r.dossier.icon, r.dossier.color, r.dossier.name, 14);
                icone.setPalette(vue ? vue->palette() : QPalette());
                icone.resize(14, 14);
                p->save();
                p->translate(coin);
                icone.render(p, QPoint(), QRegion(), QWidget::DrawChildren);
                p->restore();
            } else {
                const bool verrou = r.genre == Genre::dossier && r.dossier.locked.value_or(false);
                PictoVue::dessiner(*p, verrou ? Picto::personnes : Picto::dossier, coin, 14, tertiaire, 1.5);
            }
            x += 14 + 6;
            const QFont police = Typographie::texte(14, r.actif ? QFont::Medium : QFont::Normal);
            p->setFont(police);
            p->setPen(Theme::couleur(&Palette::encre, vue));
            const QString nom = r.genre == Genre::toutes ? QStringLiteral("Toutes les notes") : r.dossier.name;
            const QRect zone(x, cadre.top(), std::max(0, droite - x), cadre.height());
            p->drawText(zone, Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(police).elidedText(nom, Qt::ElideRight, zone.width()));
            // La rangée visée par un glisser : un trait de 2 points à l'intérieur de son bord.
            if (colonne_ && colonne_->visee() == r.identite()) {
                p->setBrush(Qt::NoBrush);
                p->setPen(QPen(Theme::couleur(&Palette::lien, vue), 2));
                p->drawRoundedRect(QRectF(cadre).adjusted(1, 2, -1, -2), 11, 11);
            }
            break;
        }
    }
    // La rangée courante de la liste qui a le clavier.
    if ((option.state & QStyle::State_HasFocus) && vue && vue->hasFocus() && r.genre != Genre::fantome)
        AnneauDeFocus::dessiner(*p, vue, QRectF(cadre).adjusted(3, 3, -3, -3), 10);
    p->restore();
}

QRect DelegueDesDossiers::boutonDeMenu(const QRect& cadre, const RangeeDeDossiers& r) {
    int droite = cadre.right() - 8;
    if (r.compte)
        droite -= largeurDuCompte(r) + 4;
    return {droite - coteDuMenu + 1, cadre.center().y() - coteDuMenu / 2, coteDuMenu, coteDuMenu};
}

QSize DelegueDesDossiers::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* modele = qobject_cast<const ModeleDesDossiers*>(index.model());
    if (modele && modele->rangee(index.row()).genre == Genre::aucun) {
        const QFontMetrics m(Typographie::texte(14, QFont::Normal));
        return {option.rect.width(), m.height() + 24};
    }
    return {option.rect.width(), hauteur};
}

// ---- La colonne ----

namespace {

// Les clics passent par la colonne, qui sait où tombe le triangle.
class ListeDesDossiers final : public QListView {
public:
    ListeDesDossiers(ColonneDesDossiers* colonne) : QListView(colonne), colonne_(colonne) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QListView::mouseReleaseEvent(e);
        if (e->button() != Qt::LeftButton)
            return;
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid())
            colonne_->cliquer(i.row(), e->position().toPoint());
    }
    void startDrag(Qt::DropActions) override {
        GlisseurDeDossier::lancer(this, Picto::dossier);
    }
    bool viewportEvent(QEvent* e) override {
        if (e->type() == QEvent::MouseMove)
            colonne_->suivreLePointeur(static_cast<QMouseEvent*>(e)->position().toPoint());
        else if (e->type() == QEvent::Leave)
            colonne_->suivreLePointeur(std::nullopt);
        return QListView::viewportEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        const QModelIndex i = indexAt(e->pos());
        if (i.isValid())
            colonne_->ouvrirLeMenu(i.row(), e->globalPos());
        e->accept();
    }
    // Le glisser au-dessus des rangées : la rangée qui accepte le texte est visée ;
    // le dépôt est toujours une copie, même quand la source offre un déplacement.
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (!e->mimeData()->hasText()) {
            e->ignore();
            return;
        }
        setState(DraggingState);
        suivreLeGlisser(e);
        e->accept();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        suivreLeGlisser(e);
    }
    void dragLeaveEvent(QDragLeaveEvent* e) override {
        setState(NoState);
        colonne_->viser(-1);
        e->accept();
    }
    void dropEvent(QDropEvent* e) override {
        setState(NoState);
        const int i = rangVise(e);
        colonne_->viser(-1);
        if (i < 0) {
            e->ignore();
            return;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        auto* modele = static_cast<ModeleDesDossiers*>(model());
        modele->dropMimeData(e->mimeData(), Qt::CopyAction, -1, -1, modele->index(i));
    }

private:
    // Une source qui n'offre pas la copie n'a rien à déposer ici : un déplacement lui retirerait son texte.
    int rangVise(QDropEvent* e) const {
        if (!(e->possibleActions() & Qt::CopyAction))
            return -1;
        const QModelIndex i = indexAt(e->position().toPoint());
        return i.isValid() && model()->canDropMimeData(e->mimeData(), Qt::CopyAction, -1, -1, i) ? i.row() : -1;
    }
    void suivreLeGlisser(QDragMoveEvent* e) {
        const int i = rangVise(e);
        colonne_->viser(i);
        if (i < 0) {
            e->ignore(visualRect(indexAt(e->position().toPoint())));
            return;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept(visualRect(model()->index(i, 0)));
    }

private:
    ColonneDesDossiers* colonne_;
};

}  // namespace

Qt::ItemFlags ModeleDesDossiers::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    if (!index.isValid() || index.row() >= rangees_.size())
        return f;
    const RangeeDeDossiers& r = rangees_[index.row()];
    // Un dossier verrouillé ne se glisse pas ; il ne reçoit que s'il est un projet.
    if (r.genre == RangeeDeDossiers::Genre::dossier) {
        if (!r.dossier.locked.value_or(false))
            f |= Qt::ItemIsDragEnabled;
        if (Rangement::accepteUneNote(r.dossier))
            f |= Qt::ItemIsDropEnabled;
    } else if (r.genre == RangeeDeDossiers::Genre::toutes)
        f |= Qt::ItemIsDropEnabled;
    return f;
}

QStringList ModeleDesDossiers::mimeTypes() const {
    return {QStringLiteral("text/plain")};
}

QMimeData* ModeleDesDossiers::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty() || indexes.front().row() >= rangees_.size())
        return nullptr;
    const RangeeDeDossiers& r = rangees_[indexes.front().row()];
    if (r.genre != RangeeDeDossiers::Genre::dossier || r.dossier.locked.value_or(false))
        return nullptr;
    auto* m = new QMimeData;
    m->setText(QStringLiteral("dossier:") + r.dossier.id);
    return m;
}

bool ModeleDesDossiers::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                        const QModelIndex& parent) const {
    return data && data->hasText() && parent.isValid() && (flags(parent) & Qt::ItemIsDropEnabled);
}

bool ModeleDesDossiers::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                     const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent) || !deposer)
        return false;
    const RangeeDeDossiers& r = rangees_[parent.row()];
    deposer(data->text(), r.genre == RangeeDeDossiers::Genre::dossier ? std::optional(r.dossier.id) : std::nullopt);
    // Une copie : le texte glissé d'un autre programme n'y est jamais retiré.
    return false;
}

ColonneDesDossiers::ColonneDesDossiers(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    liste_ = new ListeDesDossiers(this);
    liste_->setFrameShape(QFrame::NoFrame);
    liste_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Theme::poserFilDeDefilement(liste_->verticalScrollBar());
    defilement_ = new DefilementDeListe(liste_);
    survol_ = new SurvolDesRangees(liste_, ModeleDesDossiers::RoleIdentite);
    liste_->setMouseTracking(true);
    liste_->viewport()->setMouseTracking(true);
    liste_->setAttribute(Qt::WA_TranslucentBackground);
    liste_->viewport()->setAutoFillBackground(false);
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    liste_->setItemDelegate(new DelegueDesDossiers(this, liste_));
    liste_->setAccessibleName(QStringLiteral("Dossiers"));
    rangees_ = new ModeleDesDossiers(this);
    QPointer<NotesView> m(modele_);
    rangees_->deposer = [m](const QString& charge, std::optional<QString> dossier) {
        if (m)
            lancerEnFond(m->deposer(charge, std::move(dossier)));
    };
    liste_->setModel(rangees_);
    liste_->setDragEnabled(true);
    liste_->setAcceptDrops(true);
    liste_->setDropIndicatorShown(false);
    liste_->setDragDropMode(QAbstractItemView::DragDrop);
    liste_->setDefaultDropAction(Qt::CopyAction);
    l->addWidget(liste_);
    connect(modele_, &NotesView::change, this, &ColonneDesDossiers::suivre);
    suivre();
}

void ColonneDesDossiers::cliquer(int i, QPoint point) {
    if (!modele_ || i < 0 || i >= rangees_->rowCount())
        return;
    const auto r = rangees_->rangee(i);
    if (r.genre == Genre::toutes) {
        modele_->choisirDossier(std::nullopt, true);
    } else if (r.genre == Genre::dossier) {
        const QRect cadre = liste_->visualRect(rangees_->index(i));
        if (r.aDesEnfants && DelegueDesDossiers::triangle(cadre, r.dossier.depth).contains(point))
            modele_->basculer(r.dossier.id);
        else if (!r.ferme() && DelegueDesDossiers::boutonDeMenu(cadre, r).contains(point))
            ouvrirLeMenuDuBouton(i);
        else
            modele_->choisirDossier(r.dossier.id, true);
    }
}

ColonneDesDossiers::~ColonneDesDossiers() = default;

void ColonneDesDossiers::suivreLePointeur(std::optional<QPoint> point) {
    const auto avant = std::exchange(pointeur_, point);
    for (const auto& p : {avant, pointeur_})
        if (p)
            if (const QModelIndex i = liste_->indexAt(*p); i.isValid())
                liste_->viewport()->update(liste_->visualRect(i));
}

// Les actions d'un dossier, celles du bouton « … » et du clic droit ; un projet verrouillé
// n'offre que la nouvelle note.
struct ColonneDesDossiers::Action {
    QString titre;
    Picto picto;
    std::function<void()> faire;
    bool destructif = false;
    bool separateurAvant = false;
};

QList<ColonneDesDossiers::Action> ColonneDesDossiers::actionsDe(const DossierListe& d) const {
    QPointer<NotesView> m(modele_);
    QList<Action> actions{{QStringLiteral("Nouvelle note ici"), Picto::fichierPlus, [m, d] {
                               if (m)
                                   lancerEnFond(m->creerNote(d.id, false));
                           }}};
    if (d.locked.value_or(false))
        return actions;
    actions.append({QStringLiteral("Sous-dossier"), Picto::dossierPlus, [m, d] {
                        if (m)
                            m->ouvrirNouveauDossier(d.id);
                    }});
    actions.append({QStringLiteral("Renommer"), Picto::crayon,
                    [m, d] {
                        if (m)
                            m->demanderLeRenommage(d);
                    },
                    false, true});
    actions.append({QStringLiteral("Supprimer"), Picto::corbeille,
                    [m, d] {
                        if (m)
                            m->poserASupprimerDossier(m->demandeDeSuppression(d));
                    },
                    true});
    return actions;
}

QString ColonneDesDossiers::nomDuMenu(const RangeeDeDossiers& r) {
    return (r.projet() ? QStringLiteral("Actions du projet ") : QStringLiteral("Actions du dossier ")) + r.dossier.name;
}

void ColonneDesDossiers::ouvrirLeMenu(int i, QPoint global) {
    if (!modele_ || i < 0 || i >= rangees_->rowCount())
        return;
    const RangeeDeDossiers r = rangees_->rangee(i);
    if (r.genre != Genre::dossier || r.ferme())
        return;
    const QList<Action> actions = actionsDe(r.dossier);
    menuDe_ = r.identite();
    liste_->viewport()->update();
    // Le clic droit : les mêmes actions, sans pictogrammes.
    ElementsMenu elements;
    for (const Action& a : actions) {
        if (a.separateurAvant)
            elements << ElementMenu::separateur();
        ElementMenu e{ElementMenu::Genre::action, a.titre};
        e.action = a.faire;
        e.destructif = a.destructif;
        elements << e;
    }
    menuOuvert_ = MenuContextuel::ouvrir(this, global, nomDuMenu(r), elements);
    if (!menuOuvert_) {
        menuDe_.clear();
        return;
    }
    QPointer<ColonneDesDossiers> moi(this);
    connect(menuOuvert_, &QObject::destroyed, this, [moi] {
        if (!moi)
            return;
        moi->menuDe_.clear();
        moi->liste_->viewport()->update();
    });
}

QWidget* ColonneDesDossiers::ouvrirLeMenuDuBouton(int i) {
    if (!modele_ || i < 0 || i >= rangees_->rowCount())
        return nullptr;
    const RangeeDeDossiers r = rangees_->rangee(i);
    if (r.genre != Genre::dossier || r.ferme())
        return nullptr;
    if (menuDuBouton_)
        menuDuBouton_->close();
    const QRect bouton = DelegueDesDossiers::boutonDeMenu(liste_->visualRect(rangees_->index(i)), r);
    QPointer<ColonneDesDossiers> moi(this);
    // Le bouton reste montré tant que son menu est ouvert.
    menuDe_ = r.identite();
    menuDuBouton_ = Surgissants::menuAuPoint(
        this, nomDuMenu(r), liste_->viewport()->mapToGlobal(bouton.bottomLeft() + QPoint(0, 4)), {},
        [moi, d = r.dossier](const Surgissants::Fermer&) {
            ElementsMenu e;
            if (!moi)
                return e;
            for (const Action& a : moi->actionsDe(d)) {
                if (a.separateurAvant)
                    e << ElementMenu::separateur();
                e << ElementMenu::actionPicto(a.titre, a.picto, a.faire, a.destructif);
            }
            return e;
        });
    connect(menuDuBouton_, &QObject::destroyed, this, [moi] {
        if (!moi)
            return;
        moi->menuDe_.clear();
        moi->liste_->viewport()->update();
    });
    liste_->viewport()->update();
    return menuDuBouton_;
}

void ColonneDesDossiers::viser(int i) {
    const QString identite = i >= 0 && i < rangees_->rowCount() ? rangees_->rangee(i).identite() : QString();
    if (identite == visee_)
        return;
    visee_ = identite;
    depli_.reset();
    liste_->viewport()->update();
    if (identite.isEmpty())
        return;
    const RangeeDeDossiers& r = rangees_->rangee(i);
    if (r.genre != Genre::dossier || !r.replie || !r.aDesEnfants)
        return;
    // Le glisser qui reste sur le dossier replié le déplie ; un dossier ouvert ne se replie jamais ainsi.
    depli_ = Plateforme::Horloge::courante().programmer(attenteDuDepli, this, [this, identite, id = r.dossier.id] {
        const int rang = rangees_->rangDe(identite);
        if (modele_ && visee_ == identite && rang >= 0 && rangees_->rangee(rang).replie)
            modele_->basculer(id);
    });
}

void ColonneDesDossiers::suivre() {
    if (!modele_)
        return;
    rangees_->appliquer(modele_->rangeesDeDossiers());
    // La rangée choisie porte la sélection, que lisent les aides techniques.
    int choisie = -1;
    for (int i = 0; i < rangees_->rowCount(); ++i)
        if (rangees_->rangee(i).actif)
            choisie = i;
    if (choisie >= 0)
        liste_->selectionModel()->select(rangees_->index(choisie), QItemSelectionModel::ClearAndSelect);
    else
        liste_->selectionModel()->clearSelection();
    if (const auto id = modele_->dossierADefiler()) {
        const QString identite = LigneNotes{DossierListe{*id}}.identite();
        modele_->dossierDefile();
        // Sans rangée à ce nom au tour suivant (ancêtres fermés, liste pas lue) : rien.
        defilement_->demander([this, identite] {
            const int rang = rangees_->rangDe(identite);
            return rang >= 0 ? rangees_->index(rang) : QModelIndex();
        });
    }
}

double ColonneDesDossiers::survolDe(const QModelIndex& rangee) const {
    return survol_->niveau(rangee);
}
