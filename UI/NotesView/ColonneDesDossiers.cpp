#include "UI/NotesView/ColonneDesDossiers.h"

#include "Core/Modeles/Notes/VueDeColonne.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QListView>
#include <QtWidgets/QVBoxLayout>

namespace {

using Genre = RangeeDeDossiers::Genre;
constexpr int hauteur = 32;
constexpr int retrait = 14;  // par niveau de profondeur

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
            return r.genre == Genre::dossier ? r.dossier.name : r.nomAccessible();
        case Qt::AccessibleTextRole:
            return r.nomAccessible();
        case RoleIdentite:
            return r.identite();
        default:
            return {};
    }
}

// ---- Le dessin ----

QRect DelegueDesDossiers::triangle(const QRect& rangee, qint64 profondeur) {
    const int x = rangee.left() + 4 + int(profondeur) * retrait;
    return {x, rangee.center().y() - 8, 16, 16};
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
    if ((r.genre == Genre::toutes || r.genre == Genre::dossier) &&
        (r.actif || (option.state & QStyle::State_MouseOver))) {
        p->setPen(Qt::NoPen);
        p->setBrush(Theme::couleur(&Palette::champ, vue));
        p->drawRoundedRect(QRectF(cadre).adjusted(0, 1, 0, -1), 12, 12);
    }
    // Le compte, à droite, à sa taille naturelle.
    int droite = cadre.right() - 8;
    if (r.compte) {
        const QFont police = Typographie::texte(12, QFont::Normal);
        const QString n = nombreDeNotes(*r.compte);
        const int l = QFontMetrics(police).horizontalAdvance(n);
        p->setFont(police);
        p->setPen(Theme::couleur(&Palette::encreAttenuee, vue));
        p->drawText(QRect(droite - l, cadre.top(), l + 1, cadre.height()), Qt::AlignVCenter | Qt::AlignRight, n);
        droite -= l + 4 + 6;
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
                if (r.aDesEnfants)
                    PictoVue::dessiner(*p, r.replie ? Picto::chevronDroit : Picto::chevronBas,
                                       QPointF(t.left() + 3, t.top() + 3), 10, tertiaire, 1.5);
                x = t.left() + 16 + 6;
            }
            PictoVue::dessiner(*p, Picto::dossier, QPointF(x, cadre.center().y() - 7), 14, tertiaire, 1.5);
            x += 14 + 6;
            const QFont police = Typographie::texte(14, r.actif ? QFont::Medium : QFont::Normal);
            p->setFont(police);
            p->setPen(Theme::couleur(&Palette::encre, vue));
            const QString nom = r.genre == Genre::toutes ? QStringLiteral("Toutes les notes") : r.dossier.name;
            const QRect zone(x, cadre.top(), std::max(0, droite - x), cadre.height());
            p->drawText(zone, Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(police).elidedText(nom, Qt::ElideRight, zone.width()));
            break;
        }
    }
    p->restore();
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

private:
    ColonneDesDossiers* colonne_;
};

}  // namespace

ColonneDesDossiers::ColonneDesDossiers(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    liste_ = new ListeDesDossiers(this);
    liste_->setFrameShape(QFrame::NoFrame);
    liste_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liste_->setMouseTracking(true);
    liste_->setAttribute(Qt::WA_TranslucentBackground);
    liste_->viewport()->setAutoFillBackground(false);
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    liste_->setItemDelegate(new DelegueDesDossiers(liste_));
    liste_->setAccessibleName(QStringLiteral("Dossiers"));
    rangees_ = new ModeleDesDossiers(this);
    liste_->setModel(rangees_);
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
        else
            modele_->choisirDossier(r.dossier.id, true);
    }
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
        const int rang = rangees_->rangDe(LigneNotes{DossierListe{*id}}.identite());
        modele_->dossierDefile();
        if (rang >= 0)
            liste_->scrollTo(rangees_->index(rang));
    }
}
