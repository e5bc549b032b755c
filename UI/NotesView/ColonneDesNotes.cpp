#include "UI/NotesView/ColonneDesNotes.h"
#include "UI/ValeursFocalisees.h"
#include "UI/NotesView/GlisseurDeDossier.h"

#include "Core/Issue.h"
#include "Core/Apparence/Format.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "Core/NotesCollab/Rangement.h"
#include "Core/NotesView/NotesView.h"
#include "Plateforme/Horloge.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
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

void ModeleDeLaListe::appliquer(const NotesView& m) {
    const VueNotes* page = m.etat().valeur();
    QList<Rangee> rangees;
    const bool imbriquee = m.imbriquee();
    const auto retenu = m.idRetenu();
    const VueDeColonne colonne = m.colonne();
    const QDateTime maintenant = Plateforme::Horloge::courante().maintenant();
    for (const auto& l : m.lignesDeLaListe()) {
        Rangee r;
        r.ligne = l;
        if (l.genre == LigneRecentes::Genre::note) {
            const ResumeNote& n = l.note;
            r.sansTitre = estSansTitre(n.title);
            r.titre = r.sansTitre ? QStringLiteral("Sans titre") : sansBlancs(n.title);
            r.date = Format::date(n.updatedAt) ? Format::quand(n.updatedAt, maintenant) : QString();
            r.resume = n.sousTitre && !n.sousTitre->isEmpty() ? *n.sousTitre : n.extrait.value_or(QString());
            if (l.profondeur == 0 && colonne.chemins && page)
                r.chemin = Rangement::libelleDeDossier(*page, n.folderId).value_or(QString());
            r.partageeParMoi = estPartageeParMoi(n);
            r.nonLus = n.nonLus.value_or(0);
            r.imbriquee = imbriquee;
            r.bascule = imbriquee && n.sousPages.value_or(0) >= 1;
            r.deplie = m.notesDepliees().contains(n.id);
            r.choisie = retenu == n.id;
        }
        rangees.append(std::move(r));
    }
    const bool suite = page && page->hasMore.value_or(false) && !rangees.isEmpty();
    const int avant = int(rangees_.size());
    // Le début est le même : seules les rangées changées sont refaites, les nouvelles ajoutées.
    const bool prolonge =
        rangees.size() >= rangees_.size() &&
        std::equal(rangees_.begin(), rangees_.end(), rangees.begin(),
                   [](const Rangee& a, const Rangee& b) { return a.ligne.identite() == b.ligne.identite(); });
    if (!prolonge) {
        beginResetModel();
        rangees_ = std::move(rangees);
        suite_ = suite;
        suiteEnCours_ = m.suiteEnCours();
        libelleSuite_ = page ? libelleDeLaSuite(*page) : QString();
        endResetModel();
        return;
    }
    for (int i = 0; i < avant; ++i)
        if (!(rangees_[i] == rangees[i])) {
            rangees_[i] = rangees[i];
            emit dataChanged(index(i), index(i));
        }
    if (rangees.size() > avant) {
        if (suite_) {
            beginRemoveRows({}, avant, avant);
            suite_ = false;
            endRemoveRows();
        }
        beginInsertRows({}, avant, int(rangees.size()) - 1);
        rangees_ = std::move(rangees);
        endInsertRows();
    }
    suiteEnCours_ = m.suiteEnCours();
    libelleSuite_ = page ? libelleDeLaSuite(*page) : QString();
    const int rangSuite = int(rangees_.size());
    if (suite && suite_) {
        emit dataChanged(index(rangSuite), index(rangSuite));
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
    return parent.isValid() ? 0 : int(rangees_.size()) + (suite_ ? 1 : 0);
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
        // Le survol, ou la note retenue.
        if (r->choisie || (option.state & QStyle::State_MouseOver)) {
            p->setPen(Qt::NoPen);
            QColor fond = Theme::couleur(&Palette::champ, vue);
            if (!r->choisie)
                fond = Theme::avecOpacite(fond, 0.6);
            p->setBrush(fond);
            p->drawRoundedRect(QRectF(interieur(option.rect)), 12, 12);
        }
        const int profondeur = r->ligne.profondeur;
        const int gauche = r->imbriquee ? 14 * profondeur + 28 : 12 * profondeur + 16;
        const QRect cadre = interieur(option.rect).adjusted(gauche, 8, -44, -8);
        if (r->bascule)
            PictoVue::dessiner(*p, r->deplie ? Picto::chevronBas : Picto::chevronDroit,
                               QPointF(triangle(option.rect, profondeur).topLeft()) + QPointF(4.5, 4.5), 13,
                               Theme::couleur(&Palette::encreAttenuee, vue), 1.5);
        // Première ligne : icône, titre, marque de partage, non-lus.
        int x = cadre.left();
        const int y1 = cadre.top();
        if (const auto& icone = r->ligne.note.icone; icone && !icone->isEmpty()) {
            p->setFont(Typographie::texte(14, QFont::Normal));
            p->setPen(Theme::couleur(&Palette::encre, vue));
            p->drawText(QRect(x, y1, 18, 20), Qt::AlignCenter, icone->startsWith(u"quorel:") ? QString() : *icone);
            x += 16 + 4;
        }
        const QFont titre = Typographie::texte(14, QFont::DemiBold);
        p->setFont(titre);
        p->setPen(Theme::couleur(r->sansTitre ? &Palette::encreAttenuee : &Palette::encre, vue));
        const int reste = cadre.right() - x - (r->partageeParMoi ? 16 : 0) - (r->nonLus > 0 ? 24 : 0);
        const QString t = QFontMetrics(titre).elidedText(r->titre, Qt::ElideRight, std::max(0, reste));
        p->drawText(QRect(x, y1, std::max(0, reste), 20), Qt::AlignLeft | Qt::AlignVCenter, t);
        x += QFontMetrics(titre).horizontalAdvance(t) + 4;
        if (r->partageeParMoi) {
            PictoVue::dessiner(*p, Picto::personnes, QPointF(x, y1 + 4), 12,
                               Theme::couleur(&Palette::encreTertiaire, vue), 1.5);
            x += 16;
        }
        if (r->nonLus > 0) {
            const QString n = QString::number(r->nonLus);
            const QFont petite = Typographie::texte(10, QFont::DemiBold);
            const int l = std::max(16, QFontMetrics(petite).horizontalAdvance(n) + 8);
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::couleur(&Palette::lien, vue));
            p->drawRoundedRect(QRectF(x, y1 + 2, l, 16), 8, 8);
            p->setFont(petite);
            p->setPen(Qt::white);
            p->drawText(QRect(x, y1 + 2, l, 16), Qt::AlignCenter, n);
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
    p->restore();
}

QSize DelegueDeLaListe::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.data(ModeleDeLaListe::RoleSuite).toBool()) {
        const QFontMetrics m(Typographie::texte(11, QFont::Normal));
        return {option.rect.width(), m.height() + 2 * margeDeSuite};
    }
    const auto* modele = qobject_cast<const ModeleDeLaListe*>(index.model());
    const ModeleDeLaListe::Rangee* r = modele ? modele->rangee(index.row()) : nullptr;
    if (!r)
        return {option.rect.width(), hauteurDeNote};
    if (r->ligne.genre == LigneRecentes::Genre::entete)
        return {option.rect.width(), hauteurDEntete};
    int h = 20;
    if (!r->date.isEmpty() || !r->resume.isEmpty())
        h += 2 + 20;
    if (!r->chemin.isEmpty())
        h += 2 + 16;
    return {option.rect.width(), h + 16};
}

// ---- La colonne ----

namespace {

// Le glisser d'une rangée de note part avec son aperçu, en copie.
class ListeDesNotes final : public QListView {
public:
    using QListView::QListView;

protected:
    void startDrag(Qt::DropActions) override {
        GlisseurDeDossier::lancer(this, Picto::document);
    }
};

}  // namespace

ColonneDesNotes::ColonneDesNotes(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    pile_ = new QStackedLayout(this);
    fantome_ = new FantomeDeListe(this);
    cadreEchec_ = new QWidget(this);
    auto* l = new QVBoxLayout(cadreEchec_);
    l->setContentsMargins(0, 0, 0, 0);
    liste_ = new ListeDesNotes(this);
    liste_->setFrameShape(QFrame::NoFrame);
    liste_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Theme::poserFilDeDefilement(liste_->verticalScrollBar());
    liste_->setMouseTracking(true);
    liste_->setUniformItemSizes(false);
    liste_->setSpacing(0);
    liste_->viewport()->setAutoFillBackground(false);
    liste_->setAttribute(Qt::WA_TranslucentBackground);
    liste_->setItemDelegate(new DelegueDeLaListe(liste_));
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
        // Un en-tête de section ne se choisit pas.
        if (i.isValid() && i.data(ModeleDeLaListe::RoleEntete).toBool())
            return true;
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
        QMenu menu(this);
        const auto ouvrirNote = Chrome::valeurs(this).ouvrirNote;
        menu.addAction(QStringLiteral("Ouvrir dans une fenêtre"), this, [ouvrirNote, note] {
            if (ouvrirNote)
                ouvrirNote(note.id);
        });
        if (!note.partage) {
            menu.addSeparator();
            menu.addAction(QStringLiteral("Renommer"), this, [m, note] {
                if (m)
                    m->demanderLeRenommage(note);
            });
            menu.addSeparator();
            if (note.folderId)
                menu.addAction(QStringLiteral("Sortir du dossier"), this, [m, note] {
                    if (m)
                        lancerEnFond(m->deplacer(note.id, std::nullopt));
                });
            // Les dossiers et projets où la note peut aller, sauf le sien.
            QList<CheminDossier> cibles;
            if (const VueNotes* page = modele_->etat().valeur())
                for (const auto& c : Rangement::ciblesDeRangement(*page))
                    if (c.id != note.folderId)
                        cibles.append(c);
            if (!cibles.isEmpty()) {
                QMenu* vers = menu.addMenu(QStringLiteral("Déplacer vers…"));
                for (const auto& c : cibles)
                    vers->addAction(Rangement::libelleDeCible(c), this, [m, note, id = c.id] {
                        if (m)
                            lancerEnFond(m->deplacer(note.id, id));
                    });
            }
            menu.addSeparator();
            menu.addAction(QStringLiteral("Supprimer"), this, [m, note] {
                if (m)
                    m->poserASupprimer(note);
            });
        }
        menuOuvert_ = &menu;
        menu.exec(e->globalPos());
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
    int choisie = -1;
    for (int i = 0; i < rangees_->rowCount() && choisie < 0; ++i)
        if (rangees_->index(i).data(ModeleDeLaListe::RoleChoisie).toBool())
            choisie = i;
    if (choisie >= 0)
        liste_->selectionModel()->select(rangees_->index(choisie), QItemSelectionModel::ClearAndSelect);
    else
        liste_->selectionModel()->clearSelection();
    // La rangée demandée : la liste y défile, une fois.
    if (const auto id = modele_->aDefiler()) {
        if (const int rang = rangees_->rangDe(*id); rang >= 0)
            liste_->scrollTo(rangees_->index(rang));
        modele_->defile();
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
