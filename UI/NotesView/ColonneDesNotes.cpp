#include "UI/NotesView/ColonneDesNotes.h"

#include "Core/Issue.h"
#include "Core/NotesView/NotesView.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {
constexpr int hauteurDeNote = 30;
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

QString ModeleDeLaListe::libelleDeLaSuite(const VueNotes& page) {
    return QStringLiteral("Charger la suite (%1 sur %2)").arg(page.notes ? page.notes->size() : 0).arg(page.total);
}

void ModeleDeLaListe::appliquer(const VueNotes& page, bool suiteEnCours) {
    const QList<ResumeNote> notes = page.notes.value_or(QList<ResumeNote>{});
    const bool suite = page.hasMore.value_or(false);
    const int avant = int(notes_.size());
    // Le début est le même : seules les rangées changées sont refaites, les nouvelles ajoutées.
    const bool prolonge = notes.size() >= notes_.size() &&
                          std::equal(notes_.begin(), notes_.end(), notes.begin(),
                                     [](const ResumeNote& a, const ResumeNote& b) { return a.id == b.id; });
    if (!prolonge) {
        beginResetModel();
        notes_ = notes;
        suite_ = suite;
        suiteEnCours_ = suiteEnCours;
        libelleSuite_ = libelleDeLaSuite(page);
        endResetModel();
        return;
    }
    for (int i = 0; i < avant; ++i)
        if (!(notes_[i] == notes[i])) {
            notes_[i] = notes[i];
            emit dataChanged(index(i), index(i));
        }
    if (notes.size() > avant) {
        if (suite_) {
            beginRemoveRows({}, avant, avant);
            suite_ = false;
            endRemoveRows();
        }
        beginInsertRows({}, avant, int(notes.size()) - 1);
        notes_ = notes;
        endInsertRows();
    }
    suiteEnCours_ = suiteEnCours;
    libelleSuite_ = libelleDeLaSuite(page);
    const int rangSuite = int(notes_.size());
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

int ModeleDeLaListe::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(notes_.size()) + (suite_ ? 1 : 0);
}

QVariant ModeleDeLaListe::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool suite = index.row() == notes_.size();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return suite ? libelleSuite_ : notes_[index.row()].title;
        case RoleId:
            return suite ? QVariant() : QVariant(notes_[index.row()].id);
        case RoleSuite:
            return suite;
        case RoleSuiteEnCours:
            return suite && suiteEnCours_;
        default:
            return {};
    }
}

void DelegueDeLaListe::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* vue = qobject_cast<const QWidget*>(option.widget);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QString texte = index.data(Qt::DisplayRole).toString();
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
    } else {
        p->setFont(Typographie::texte(13, QFont::Normal));
        p->setPen(Theme::couleur(&Palette::encre, vue));
        const QRect r = option.rect.adjusted(12, 0, -12, 0);
        p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, p->fontMetrics().elidedText(texte, Qt::ElideRight, r.width()));
    }
    p->restore();
}

QSize DelegueDeLaListe::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.data(ModeleDeLaListe::RoleSuite).toBool()) {
        const QFontMetrics m(Typographie::texte(11, QFont::Normal));
        return {option.rect.width(), m.height() + 2 * margeDeSuite};
    }
    return {option.rect.width(), hauteurDeNote};
}

// ---- La colonne ----

ColonneDesNotes::ColonneDesNotes(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    pile_ = new QStackedLayout(this);
    fantome_ = new FantomeDeListe(this);
    cadreEchec_ = new QWidget(this);
    auto* l = new QVBoxLayout(cadreEchec_);
    l->setContentsMargins(0, 0, 0, 0);
    liste_ = new QListView(this);
    liste_->setFrameShape(QFrame::NoFrame);
    liste_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liste_->setMouseTracking(true);
    liste_->setUniformItemSizes(false);
    liste_->viewport()->setAutoFillBackground(false);
    liste_->setAttribute(Qt::WA_TranslucentBackground);
    liste_->setItemDelegate(new DelegueDeLaListe(liste_));
    rangees_ = new ModeleDeLaListe(this);
    liste_->setModel(rangees_);
    pile_->addWidget(fantome_);
    pile_->addWidget(cadreEchec_);
    pile_->addWidget(liste_);
    connect(liste_, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (modele_ && i.data(ModeleDeLaListe::RoleSuite).toBool() && !modele_->suiteEnCours())
            lancerEnFond(modele_->chargerLaSuite());
    });
    connect(liste_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ColonneDesNotes::suiteEnVue);
    connect(modele_, &NotesView::change, this, &ColonneDesNotes::suivre);
    suivre();
}

int ColonneDesNotes::montre() const {
    return pile_->currentIndex();
}

void ColonneDesNotes::suivre() {
    if (!modele_)
        return;
    const auto& etat = modele_->etat();
    if (const QString* message = etat.message()) {
        if (!echec_ || echec_->message() == nullptr || pile_->currentIndex() != 1) {
            delete echec_;
            QPointer<NotesView> m = modele_;
            echec_ = new EcranEchec(
                *message,
                [m]() -> QCoro::Task<> {
                    if (m)
                        co_await m->charger();
                },
                cadreEchec_);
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
    rangees_->appliquer(*page, modele_->suiteEnCours());
    pile_->setCurrentIndex(2);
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
