/*
 * Lays out and paints a vertical transcript of speech bubbles and centred marks, and offers its
 * visible rows to screen readers. A list of rows is set once, then a filter keeps a sorted list of
 * the indices to show. Changing the rows, the filter or the bubble width leads to one layout pass
 * that stacks cached row sizes into an ascending list of tops. Painting, hit testing, tooltips,
 * menus and accessibility then read those tops, so they agree on where a row lies. Two numbers run
 * through the code: the row's index in the full list, which filtering leaves unchanged, and its
 * rank among the shown rows.
 */
#include "UI/BarreBasseNote/ListeDesToursServis.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/NoteBarre/Bulles.h"
#include "UI/Composants/MenuContextuel.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QAccessible>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

namespace BarreBasseNote {

namespace {

// Les marges d'une bulle : 12 points à gauche et à droite, 8 en haut et en bas,
// 2 entre l'en-tête et le texte ; 6 au-dessus et au-dessous d'un repère.
constexpr int kMargeX = 12;
constexpr int kMargeY = 8;
constexpr int kEntreDeux = 2;
constexpr int kMargeRepere = 6;

// A mark has no header, and callers take the empty string to mean "no header line". For a bubble,
// an explicit name wins over the heading built from the speaker.
QString enteteDe(const ListeDesToursServis::Ligne& l) {
    if (l.repere)
        return {};
    return l.bulle.nom ? *l.bulle.nom : NoteBarre::enTeteDeBulle(l.bulle.locuteur, std::nullopt, false, u" · "_qs);
}

// Measures in a rectangle too large to constrain the result, with the same kind of layout call
// that measures the bubble text, so that header and text heights add up consistently.
int hauteurDeLigne(const QFont& police) {
    return QFontMetrics(police).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextSingleLine, u"Ag"_qs).height();
}

// Une ligne montrée, pour l'accessibilité : son texte, son cadre à l'écran.
// Elle vit autant que la liste : une ligne que le filtre cache se dit invisible
// et sans texte (une interface défunte laisserait sans réponse qui la lit).
class LigneServieAccessible final : public QAccessibleInterface {
public:
    LigneServieAccessible(ListeDesToursServis* liste, qsizetype ligne) : liste_(liste), ligne_(ligne) {}
    bool isValid() const override { return !liste_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return liste_ ? liste_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(liste_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // The rank is looked up again on each call because the filter may have moved or hidden the
    // line since this object was made. A bubble reads as "header, text", or as its text alone
    // without a header.
    QString text(QAccessible::Text t) const override {
        const qsizetype r = rang();
        if (r < 0)
            return {};
        const auto m = liste_->montree(r);
        if (t == QAccessible::Name)
            return m.entete.isEmpty() ? m.texte : m.entete + u", "_qs + m.texte;
        if (t == QAccessible::Description)
            return m.aide.value_or(QString());
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const qsizetype r = rang();
        if (r < 0)
            return {};
        const QRect c = liste_->montree(r).cadre;
        return QRect(liste_->mapToGlobal(c.topLeft()), c.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const qsizetype r = rang();
        if (!liste_ || r < 0 || !liste_->isVisible()) {
            s.invisible = true;
            return s;
        }
        // Hors de la partie visible du fil : présente, mais hors de l'écran.
        s.offscreen = !liste_->visibleRegion().intersects(liste_->montree(r).cadre);
        s.readOnly = true;
        return s;
    }

private:
    // Returns -1 both when the list has been destroyed and when the line is filtered out or past
    // the end; callers test for it before asking the list for the row.
    qsizetype rang() const { return liste_ ? liste_->rangDeLaLigne(ligne_) : -1; }
    QPointer<ListeDesToursServis> liste_;
    // Index in the full list, not a rank, so the object keeps meaning the same row when the filter
    // changes.
    qsizetype ligne_;
};

// La liste : une liste dont chaque ligne montrée est un enfant. Celles qui
// vivent sont connues : l'interface qu'un autre donne pour la liste, ou pour
// un enfant, peut venir du moteur web, sans RTTI.
class ListeDesToursServisAccessible final : public QAccessibleWidget {
public:
    explicit ListeDesToursServisAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::List) {
        vivantes().insert(this);
    }
    ~ListeDesToursServisAccessible() override {
        vivantes().remove(this);
        oublier();
    }
    // Celle de cette liste, s'il y en a une.
    static ListeDesToursServisAccessible* de(const QObject* liste) {
        // Compares object pointers instead of asking Qt for the interface, since the one Qt hands
        // back might come from another factory and could not be cast to this class.
        for (auto* a : std::as_const(vivantes()))
            if (a->object() == liste)
                return a;
        return nullptr;
    }
    // The static cast holds because the factory creates this interface solely for objects that
    // passed the qobject_cast.
    ListeDesToursServis* liste() const { return static_cast<ListeDesToursServis*>(widget()); }
    int childCount() const override { return int(liste()->nombreDeMontrees()); }
    QAccessibleInterface* child(int i) const override {
        if (i < 0 || i >= childCount())
            return nullptr;
        const qsizetype ligne = liste()->indiceMontre(i);
        if (const auto it = enfants_.constFind(ligne); it != enfants_.cend())
            if (QAccessibleInterface* e = QAccessible::accessibleInterface(*it))
                return e;
        auto* e = new LigneServieAccessible(liste(), ligne);
        // Registration hands ownership to Qt's accessibility cache, so just the id is kept here.
        // An id whose interface is gone resolves to null, and a new object is then made for the
        // line.
        enfants_.insert(ligne, QAccessible::registerAccessibleInterface(e));
        return e;
    }
    // Looks for the pointer among the registered children without casting it, as it may belong to
    // a foreign interface. A known child whose line is hidden also gives -1.
    int indexOfChild(const QAccessibleInterface* enfant) const override {
        for (auto it = enfants_.cbegin(); it != enfants_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == enfant)
                return int(liste()->rangDeLaLigne(it.key()));
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const qsizetype r = liste()->rangEn(liste()->mapFromGlobal(QPoint(x, y)));
        return r < 0 ? nullptr : child(int(r));
    }
    // La liste s'en va : ses lignes aussi, dites détruites d'abord.
    void oublier() {
        for (QAccessible::Id id : std::as_const(enfants_))
            if (QAccessibleInterface* e = QAccessible::accessibleInterface(id)) {
                // The announcement comes before the deletion, so that whoever is notified can
                // still query the object.
                QAccessibleEvent detruite(e, QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&detruite);
                QAccessible::deleteAccessibleInterface(id);
            }
        // Emptying the table makes a second call harmless: the list's destructor calls this first,
        // then the destructor of the accessible interface does so again.
        enfants_.clear();
    }

private:
    static QSet<ListeDesToursServisAccessible*>& vivantes() {
        static QSet<ListeDesToursServisAccessible*> toutes;
        return toutes;
    }
    // Line index to interface id. Mutable because the const child lookup fills it on demand.
    mutable QHash<qsizetype, QAccessible::Id> enfants_;
};

// Returning null for other objects lets Qt go on to the remaining factories.
QAccessibleInterface* fabriqueDeLaListe(const QString&, QObject* objet) {
    if (auto* l = qobject_cast<ListeDesToursServis*>(objet))
        return new ListeDesToursServisAccessible(l);
    return nullptr;
}

}  // namespace

ListeDesToursServis::ListeDesToursServis(QWidget* parent)
    : QWidget(parent),
      policeEntete_(Typographie::chiffresTabulaires(Typographie::texte(11, QFont::DemiBold))),
      policeTexte_(Typographie::texte(13, QFont::Normal)),
      policeRepere_(Typographie::chiffresTabulaires(Typographie::texte(11, QFont::Normal))) {
    // The factory is global to the application, so the static initialiser installs it with the
    // first list built and not again for later ones.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDeLaListe);
        return true;
    }();
    Q_UNUSED(installee);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleName(u"Transcription"_qs);
}

// Must happen here, while the object is still a complete list: the line interfaces call back into
// it when their destruction is announced.
ListeDesToursServis::~ListeDesToursServis() {
    if (auto* a = ListeDesToursServisAccessible::de(this))
        a->oublier();
}

void ListeDesToursServis::poser(QList<Ligne> lignes) {
    lignes_ = std::move(lignes);
    // Measurements are stored by line index, so they must be reset with the rows; otherwise a new
    // text would inherit the size of the old one. Any earlier filter is dropped too, and the new
    // rows are all shown.
    mesures_.assign(size_t(lignes_.size()), Mesure{});
    montrees_.clear();
    for (qsizetype i = 0; i < lignes_.size(); ++i)
        montrees_.push_back(i);
    replacer();
}

// Builds the shown indices in ascending order, which the binary search by line relies on. Rows
// beyond the end of a shorter filter are hidden. Returns false, without a new layout, when the
// selection is unchanged.
bool ListeDesToursServis::filtrer(const QList<bool>& gardes) {
    std::vector<qsizetype> montrees;
    montrees.reserve(size_t(lignes_.size()));
    for (qsizetype i = 0; i < lignes_.size() && i < gardes.size(); ++i)
        if (gardes[i])
            montrees.push_back(i);
    if (montrees == montrees_)
        return false;
    montrees_ = std::move(montrees);
    replacer();
    return true;
}

void ListeDesToursServis::definirLargeurDesBulles(int largeur) {
    if (largeur == largeurMax_)
        return;
    largeurMax_ = largeur;
    replacer();
}

// Gives a row's size at the current bubble width limit, through a cache of two sizes per row, so
// switching between two widths does not wrap the text again. Marks get width 0 here because their
// frame takes the widget's full width.
QSize ListeDesToursServis::taille(qsizetype indice) const {
    const Ligne& l = lignes_[indice];
    Mesure& m = mesures_[size_t(indice)];
    for (const auto& [pour, retenue] : m.tailles)
        if (pour == largeurMax_)
            return retenue;
    QSize resultat;
    if (l.repere) {
        resultat = QSize(0, hauteurDeLigne(policeRepere_) + 2 * kMargeRepere);
    } else {
        const QString entete = enteteDe(l);
        // The unwrapped width does not depend on the limit, so it is computed once and outlives
        // the cached sizes.
        if (!m.naturelle) {
            m.naturelle = QFontMetricsF(policeTexte_).horizontalAdvance(l.bulle.texte);
            if (!entete.isEmpty())
                m.naturelle = std::max(*m.naturelle, QFontMetricsF(policeEntete_).horizontalAdvance(entete));
        }
        // Au plus la largeur permise (420 points sans autre limite), la hauteur
        // de son texte replié à cette largeur.
        const int largeur = std::min(static_cast<int>(std::ceil(*m.naturelle)) + 2 + 2 * kMargeX,
                                     std::min(kLargeurBulleMax, largeurMax_));
        // For a natural width of 100.3 the bubble is 101 + 2 + 24 = 127 wide, leaving 103 for the
        // text. The floor of 1 keeps the wrapping rectangle valid when the limit is narrower than
        // the two margins.
        const int interieur = std::max(1, largeur - 2 * kMargeX);
        const int texte = QFontMetrics(policeTexte_)
                              .boundingRect(QRect(0, 0, interieur, 1 << 20), Qt::TextWordWrap, l.bulle.texte)
                              .height();
        const int hauteur =
            2 * kMargeY + texte + kEntreDeux + (entete.isEmpty() ? 0 : hauteurDeLigne(policeEntete_) + kEntreDeux);
        resultat = QSize(largeur, hauteur);
    }
    m.tailles[size_t(m.plusAncienne)] = {largeurMax_, resultat};
    // Flips between 0 and 1, so the next new width overwrites the older of the two entries.
    m.plusAncienne = 1 - m.plusAncienne;
    return resultat;
}

// Recomputes the tops in rank order, with the gap placed between rows but not before the first.
// Must run after any change to the shown rows or the width limit, since hit testing and painting
// index the tops by rank.
void ListeDesToursServis::replacer() {
    hauts_.clear();
    hauts_.reserve(montrees_.size());
    int y = 0;
    for (size_t i = 0; i < montrees_.size(); ++i) {
        if (i)
            y += kEspace;
        hauts_.push_back(y);
        y += taille(montrees_[i]).height();
    }
    hauteur_ = y;
    setFixedHeight(hauteur_);
    updateGeometry();
    update();
    prevenirLAccessibilite();
}

void ListeDesToursServis::prevenirLAccessibilite() {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent e(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&e);
}

QSize ListeDesToursServis::sizeHint() const {
    return {kLargeurBulleMax, hauteur_};
}

QSize ListeDesToursServis::minimumSizeHint() const {
    // Zero width lets a layout squeeze the list; the height stays fixed by the layout pass.
    return {0, hauteur_};
}

// Expects a valid rank; there is no bounds check. The horizontal position is derived from the
// current widget width, so resizing needs no new tops: in a 600 wide widget, a right-hand bubble
// of 200 starts at x = 400.
QRect ListeDesToursServis::cadreDe(qsizetype rang) const {
    const qsizetype indice = montrees_[size_t(rang)];
    const QSize t = taille(indice);
    const Ligne& l = lignes_[indice];
    if (l.repere)
        return QRect(0, hauts_[size_t(rang)], width(), t.height());
    const bool droite = l.bulle.cote == NoteBarre::CoteDeBulle::droite;
    const int largeur = std::min(t.width(), width());
    return QRect(droite ? width() - largeur : 0, hauts_[size_t(rang)], largeur, t.height());
}

QRect ListeDesToursServis::cadreDEntete(qsizetype rang) const {
    const QRect c = cadreDe(rang);
    return QRect(c.x() + kMargeX, c.y() + kMargeY, c.width() - 2 * kMargeX, hauteurDeLigne(policeEntete_));
}

ListeDesToursServis::Montree ListeDesToursServis::montree(qsizetype rang) const {
    Montree m;
    const qsizetype indice = montrees_[size_t(rang)];
    const Ligne& l = lignes_[indice];
    // This identity follows the rank, so it can pass to another row after filtering; the line
    // index beside it does not.
    m.identite = u"s-"_qs + QString::number(rang);
    m.ligne = indice;
    m.entete = enteteDe(l);
    m.texte = l.repere ? *l.repere : l.bulle.texte;
    m.aide = l.repere ? std::nullopt : l.bulle.aide;
    m.cadre = cadreDe(rang);
    return m;
}

QList<ListeDesToursServis::Montree> ListeDesToursServis::montrees() const {
    QList<Montree> r;
    for (qsizetype i = 0, n = nombreDeMontrees(); i < n; ++i)
        r.append(montree(i));
    return r;
}

qsizetype ListeDesToursServis::rangDeLaLigne(qsizetype ligne) const {
    const auto it = std::lower_bound(montrees_.begin(), montrees_.end(), ligne);
    return it != montrees_.end() && *it == ligne ? qsizetype(it - montrees_.begin()) : -1;
}

qsizetype ListeDesToursServis::rangEn(QPoint point) const {
    // Le dernier rang dont le haut est au-dessus du point.
    const auto it = std::upper_bound(hauts_.begin(), hauts_.end(), point.y());
    if (it == hauts_.begin())
        return -1;
    // With tops 0, 50 and 100, y = 60 falls to rank 1. The frame test then rejects points in the
    // gap below that row or beside a narrow bubble.
    const qsizetype rang = qsizetype(it - hauts_.begin()) - 1;
    return cadreDe(rang).contains(point) ? rang : -1;
}

void ListeDesToursServis::paintEvent(QPaintEvent* e) {
    if (montrees_.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect zone = e->rect();
    // Seules les lignes qui croisent la zone à peindre.
    auto debut = std::upper_bound(hauts_.begin(), hauts_.end(), zone.top());
    // Steps back one row because the row starting above the dirty area may reach into it. The loop
    // stops at the first top below the area, so the cost follows what is repainted, not the
    // transcript's length.
    qsizetype rang = std::max<qsizetype>(0, qsizetype(debut - hauts_.begin()) - 1);
    const QColor encre = Theme::couleur(&Palette::encre, this);
    const QColor attenuee = Theme::couleur(&Palette::encreAttenuee, this);
    const QColor tertiaire = Theme::couleur(&Palette::encreTertiaire, this);
    const QColor bulle = Theme::couleur(&Palette::bulle, this);
    const QColor champ = Theme::couleur(&Palette::champ, this);
    const int hEntete = hauteurDeLigne(policeEntete_);
    for (const qsizetype n = nombreDeMontrees(); rang < n && hauts_[size_t(rang)] <= zone.bottom(); ++rang) {
        const Ligne& l = lignes_[montrees_[size_t(rang)]];
        const QRect c = cadreDe(rang);
        if (l.repere) {
            p.setFont(policeRepere_);
            p.setPen(tertiaire);
            p.drawText(c.adjusted(0, kMargeRepere, 0, -kMargeRepere), Qt::AlignHCenter | Qt::AlignTop, *l.repere);
            continue;
        }
        const bool droite = l.bulle.cote == NoteBarre::CoteDeBulle::droite;
        QPainterPath fond;
        fond.addRoundedRect(QRectF(c), 14, 14);
        p.fillPath(fond, droite ? bulle : champ);
        QRect interieur = c.adjusted(kMargeX, kMargeY, -kMargeX, -kMargeY);
        const QString entete = enteteDe(l);
        if (!entete.isEmpty()) {
            p.setFont(policeEntete_);
            p.setPen(attenuee);
            // Les deux points de reste se partagent entre l'en-tête et le texte.
            p.drawText(QRect(interieur.topLeft(), QSize(interieur.width(), hEntete + 1)),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, entete);
            // With a header of 14 and text of 32, the inner height is 14 + 2 + 32 + 2 = 50. The
            // header takes 15 and the gap 2, leaving 33 for the text. Changing this sum means
            // changing the height computed during measurement as well.
            interieur.setTop(interieur.top() + hEntete + 1 + kEntreDeux);
        }
        p.setFont(policeTexte_);
        p.setPen(encre);
        p.drawText(interieur, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, l.bulle.texte);
    }
}

void ListeDesToursServis::contextMenuEvent(QContextMenuEvent* e) {
    const qsizetype rang = rangEn(e->pos());
    if (rang < 0)
        return;
    const Ligne& l = lignes_[montrees_[size_t(rang)]];
    if (l.repere || !l.entree)
        return;
    ElementMenu entree{ElementMenu::Genre::action, *l.entree};
    // The row is captured by value because the rows may be replaced before the entry is chosen,
    // which would leave a reference dangling. The callback is tested at the moment of choice.
    entree.action = [this, copie = l] {
        if (surEntree)
            surEntree(copie);
    };
    MenuContextuel::ouvrir(this, e->globalPos(), QString(), {entree});
}

std::optional<QString> ListeDesToursServis::aideEn(QPoint point) const {
    const qsizetype rang = rangEn(point);
    if (rang < 0 || !cadreDEntete(rang).contains(point))
        return std::nullopt;
    const Ligne& l = lignes_[montrees_[size_t(rang)]];
    // The header band is computed even for bubbles without a header, so this test keeps their
    // first line of text from showing the help.
    return l.repere || enteteDe(l).isEmpty() ? std::nullopt : l.bulle.aide;
}

bool ListeDesToursServis::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* aide = static_cast<QHelpEvent*>(e);
        // A non-empty answer implies a valid rank, which the header frame below needs. Passing
        // that frame makes Qt hide the tooltip once the pointer leaves the header.
        if (const auto texte = aideEn(aide->pos()))
            QToolTip::showText(aide->globalPos(), *texte, this, cadreDEntete(rangEn(aide->pos())));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

}  // namespace BarreBasseNote
