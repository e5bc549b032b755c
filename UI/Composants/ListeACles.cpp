#include "UI/Composants/ListeACles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QSet>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <optional>

namespace {

// La rangée, la colonne, puis le contenu de la zone : trois demandes en chaîne
// (plus pour une rangée neuve, un étage de ses blocs par demande).
void poserLesDispositions(int demandes = 3) {
    for (int i = 0; i < demandes; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Le premier (ou le dernier) champ du focus de Tab dans `rangee`.
QWidget* champDuFocus(QWidget* rangee, bool dernier) {
    QWidget* trouve = nullptr;
    QWidget* w = rangee;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(rangee)) {
            trouve = w;
            if (!dernier)
                break;
        }
        w = w->nextInFocusChain();
    } while (w && w != rangee && rangee->isAncestorOf(w));
    return trouve;
}

// Les champs de `rangee` (pris dans sa suite avant qu'ils n'en sortent) ;
// `apres` donné, ils passent juste après lui dans l'ordre de Tab.
QList<QWidget*> enchainer(QWidget* apres, QWidget* rangee) {
    QList<QWidget*> champs;
    QWidget* w = rangee;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            champs << w;
        w = w->nextInFocusChain();
    } while (w && w != rangee && rangee->isAncestorOf(w));
    if (apres)
        for (QWidget* champ : std::as_const(champs)) {
            QWidget::setTabOrder(apres, champ);
            apres = champ;
        }
    return champs;
}

// Le champ de Tab qui précède `w` dans l'ordre, hors de `rangee`.
QWidget* champQuiPrecede(QWidget* w, QWidget* rangee) {
    for (QWidget* p = w->previousInFocusChain(); p && p != w; p = p->previousInFocusChain())
        if ((p->focusPolicy() & Qt::TabFocus) && p != rangee && !rangee->isAncestorOf(p))
            return p;
    return nullptr;
}

// Le temps d'une série d'entrées, la disposition ne se refait pas à chaque
// rangée montrée (chacune la referait toute) : une fois, à la fin. Pendant ce
// temps, elle ne suit plus les enfants détruits : on les lui retire d'abord.
// À la fin, elle se refait aussitôt, comme après la dernière rangée montrée.
class SourdineDeDisposition {
public:
    explicit SourdineDeDisposition(QBoxLayout* d) : d_(d), avant_(d && d->isEnabled()) {
        if (avant_)
            d_->setEnabled(false);
    }
    ~SourdineDeDisposition() {
        if (!avant_ || !d_)
            return;
        d_->setEnabled(true);
        d_->invalidate();
        d_->activate();
    }
    SourdineDeDisposition(const SourdineDeDisposition&) = delete;
    SourdineDeDisposition& operator=(const SourdineDeDisposition&) = delete;

private:
    QPointer<QBoxLayout> d_;
    bool avant_;
};

}  // namespace

// Ce qui fait bâtir : la zone défile, change de taille ou se montre.
// Ce qui fait bâtir : la zone défile, change de taille ou se montre.
class ListeACles::Gardien final : public QObject {
public:
    explicit Gardien(ListeACles& liste) : liste_(liste) {}
    bool prevu = false;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            liste_.prevoir();
        return QObject::eventFilter(objet, e);
    }

private:
    ListeACles& liste_;
};

// La place des rangées qui attendent à la suite, des rangs `premier` à `fin`
// (exclu). Elle prend le focus de Tab : la première (ou, en arrière, la
// dernière) se bâtit alors et le focus passe dedans.
class ListeACles::Cale final : public QWidget {
public:
    explicit Cale(std::function<void(Cale*, bool)> entree) : entree_(std::move(entree)) {
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void estimer(int hauteur) {
        if (hauteur != height() || minimumHeight() != hauteur)
            setFixedHeight(std::max(0, hauteur));
    }
    qsizetype premier = 0, fin = 0;
    // Le haut de chacune de ses rangées, depuis le sien.
    QList<int> hauts;

protected:
    void focusInEvent(QFocusEvent* e) override {
        QWidget::focusInEvent(e);
        const bool parTab = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
        if (entree_ && parTab)
            entree_(this, e->reason() == Qt::BacktabFocusReason);
    }

private:
    std::function<void(Cale*, bool)> entree_;
};

ListeACles::ListeACles(QBoxLayout* disposition, int debut) : disposition_(disposition), debut_(debut) {}

ListeACles::~ListeACles() = default;

void ListeACles::poser(const QStringList& ids, const std::function<QWidget*(qsizetype)>& creer,
                       const std::function<bool(QWidget*, qsizetype)>& mettreAJour) {
    // Tout se bâtit pendant la pose : le lot peut tenir des références.
    poserAvec(ids, std::make_shared<const Lot>([&creer](qsizetype i) { return creer(i); }), {}, mettreAJour, false);
}

void ListeACles::poserPlusTard(const QStringList& ids, std::shared_ptr<const Lot> creer,
                               const std::function<int(qsizetype)>& estimer,
                               const std::function<bool(QWidget*, qsizetype)>& mettreAJour) {
    poserAvec(ids, creer, estimer, mettreAJour, paresseuse_ && !toutBatir_);
}

void ListeACles::poserAvec(const QStringList& ids, const std::shared_ptr<const Lot>& creer,
                           const std::function<int(qsizetype)>& estimer,
                           const std::function<bool(QWidget*, qsizetype)>& mettreAJour, bool differer) {
    // Les mêmes rangées dans le même ordre (une relecture du sondage) : chacune
    // se met à jour sur place, celles qui attendent prennent le nouveau lot.
    if (ids == ordre_ && (differer || enAttente_ == 0)) {
        bool refaites = false;
        for (qsizetype i = 0; i < places_.size(); ++i) {
            Place& p = places_[i];
            p.donnee = i;
            if (!p.rangee || mettreAJour(p.rangee, i))
                continue;
            champs_.remove(p.rangee);
            delete p.rangee;
            p.rangee = (*creer)(i);
            refaites = true;
        }
        lot_ = enAttente_ > 0 ? creer : nullptr;
        if (refaites)
            placer(cales());
        if (enAttente_ > 0)
            prevoir();
        return;
    }
    QList<Cale*> anciennes = cales();
    QHash<QString, qsizetype> rangs;
    QList<Place> places;
    QStringList ordre;
    ordre.reserve(ids.size());
    places.reserve(ids.size());
    qsizetype attente = 0;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString& id = ids[i];
        if (rangs.contains(id))
            continue;
        const qsizetype avant = rangDe_.value(id, -1);
        Place p;
        p.donnee = i;
        if (avant >= 0 && places_[avant].rangee) {
            // Bâtie : mise à jour, ou refaite aussitôt (elle était proche).
            p.rangee = std::exchange(places_[avant].rangee, nullptr);
            if (!mettreAJour(p.rangee, i)) {
                champs_.remove(p.rangee);
                delete p.rangee;
                p.rangee = (*creer)(i);
            }
        } else if (!differer) {
            p.rangee = (*creer)(i);
        } else {
            // Elle attend ; gardée, elle garde son estimation (et sa cale, si possible).
            p.cale = avant >= 0 ? places_[avant].cale : nullptr;
            p.estimee = avant >= 0 ? places_[avant].estimee : std::max(0, estimer(i));
            ++attente;
        }
        rangs.insert(id, places.size());
        places << p;
        ordre << id;
    }
    for (const Place& p : std::as_const(places_))
        if (p.rangee) {
            champs_.remove(p.rangee);
            delete p.rangee;
        }
    places_ = std::move(places);
    rangDe_ = std::move(rangs);
    ordre_ = std::move(ordre);
    enAttente_ = attente;
    lot_ = attente > 0 ? creer : nullptr;
    placer(std::move(anciennes));
    if (enAttente_ > 0)
        prevoir();
}

void ListeACles::mettreAJourSeule(const QString& id, const std::function<void(QWidget*)>& mettreAJour) {
    const qsizetype rang = rangDe_.value(id, -1);
    if (rang >= 0 && places_[rang].rangee)
        mettreAJour(places_[rang].rangee);
    // Comme après une pose : les rangées proches qui attendent se bâtissent.
    if (enAttente_ > 0)
        prevoir();
}

QList<ListeACles::Cale*> ListeACles::cales() const {
    QList<Cale*> l;
    for (const Place& p : std::as_const(places_))
        if (p.cale && (l.isEmpty() || l.last() != p.cale))
            l << p.cale;
    return l;
}

int ListeACles::ecart() const {
    return disposition_ ? std::max(0, disposition_->spacing()) : 0;
}

void ListeACles::ajuster(Cale* cale) const {
    const int e = ecart();
    cale->hauts.resize(cale->fin - cale->premier);
    int h = 0;
    for (qsizetype i = cale->premier; i < cale->fin; ++i) {
        cale->hauts[i - cale->premier] = h;
        h += places_[i].estimee + e;
    }
    cale->estimer(h - e);
}

// Les rangées bâties et les cales des suites qui attendent, dans l'ordre ; une
// suite reprend la cale que l'une de ses rangées avait, les autres sont détruites.
void ListeACles::placer(QList<Cale*> anciennes) {
    QList<QWidget*> elements;
    elements.reserve(places_.size());
    QList<Cale*> neuves;
    for (qsizetype i = 0; i < places_.size();) {
        if (places_[i].rangee) {
            elements << places_[i].rangee;
            ++i;
            continue;
        }
        qsizetype fin = i;
        Cale* cale = nullptr;
        while (fin < places_.size() && !places_[fin].rangee) {
            if (!cale && anciennes.removeOne(places_[fin].cale))
                cale = places_[fin].cale;
            ++fin;
        }
        if (!cale) {
            cale = creerLaCale();
            neuves << cale;
        }
        cale->premier = i;
        cale->fin = fin;
        for (qsizetype j = i; j < fin; ++j)
            places_[j].cale = cale;
        ajuster(cale);
        elements << cale;
        i = fin;
    }
    std::optional<SourdineDeDisposition> sourdine;
    for (Cale* c : std::as_const(anciennes)) {
        if (!sourdine)
            sourdine.emplace(disposition_);
        if (disposition_)
            disposition_->removeWidget(c);
        delete c;
    }
    // Rien n'a bougé (une relecture du sondage) : la disposition n'est pas touchée.
    if (disposition_) {
        for (qsizetype i = 0; i < elements.size(); ++i) {
            QWidget* r = elements[i];
            const int place = debut_ + int(i);
            if (place < disposition_->count() && disposition_->itemAt(place)->widget() == r)
                continue;
            if (!sourdine)
                sourdine.emplace(disposition_);
            disposition_->removeWidget(r);
            disposition_->insertWidget(place, r);
        }
    }
    // Une cale neuve prend sa place dans l'ordre de Tab : après le champ de la rangée d'avant.
    for (Cale* c : std::as_const(neuves)) {
        QWidget* apres = nullptr;
        if (c->premier > 0)
            apres = champDe(places_[c->premier - 1].rangee, true);
        else if (c->fin < places_.size())
            if (QWidget* champ = champDe(places_[c->fin].rangee, false))
                apres = champQuiPrecede(champ, places_[c->fin].rangee);
        if (apres)
            QWidget::setTabOrder(apres, c);
    }
    for (QWidget* r : std::as_const(elements)) {
        if (!r->isHidden())
            continue;
        if (!sourdine)
            sourdine.emplace(disposition_);
        r->show();
    }
}

QWidget* ListeACles::champDe(QWidget* rangee, bool dernier) const {
    if (!rangee)
        return nullptr;
    const auto it = champs_.constFind(rangee);
    if (it == champs_.cend())
        return champDuFocus(rangee, dernier);
    QWidget* trouve = nullptr;
    for (const QPointer<QWidget>& champ : *it)
        if (champ && champ->isEnabled() && champ->isVisibleTo(rangee)) {
            trouve = champ;
            if (!dernier)
                break;
        }
    return trouve;
}

ListeACles::Cale* ListeACles::creerLaCale() const {
    return new Cale([this](Cale* c, bool arriere) {
        // Après l'événement du focus : la cale peut s'en aller avec lui.
        QPointer<Cale> qui = c;
        QMetaObject::invokeMethod(
            gardien_.get(),
            [this, qui, arriere] {
                if (!qui || !qui->hasFocus() || qui->premier >= qui->fin)
                    return;
                QWidget* nouvelle = batir(arriere ? qui->fin - 1 : qui->premier);
                poserLesDispositions();
                if (QWidget* champ = champDe(nouvelle, arriere))
                    champ->setFocus(arriere ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            },
            Qt::QueuedConnection);
    });
}

QWidget* ListeACles::batir(qsizetype rang) const {
    Place& p = places_[rang];
    if (p.rangee)
        return p.rangee;
    Cale* cale = std::exchange(p.cale, nullptr);
    QWidget* r = (*lot_)(p.donnee);
    // Elle se pose d'abord à la largeur de sa place, pas à celle d'une fenêtre neuve :
    // son texte ne se met en page qu'à la bonne largeur.
    if (cale->width() > 0)
        r->resize(cale->width(), r->height());
    p.rangee = r;
    if (--enAttente_ == 0)
        lot_.reset();
    const qsizetype premier = cale->premier, fin = cale->fin;
    int place = disposition_ ? disposition_->indexOf(cale) : -1;
    // La suite se coupe : la cale garde les rangées d'au-dessus et une neuve
    // prend celles d'en dessous ; sans rangée au-dessus, la cale prend celles
    // d'en dessous, ou s'en va. Dans l'ordre de Tab, la rangée prend sa place :
    // juste après la cale qui garde le dessus, sinon juste avant celle qui la suit.
    QWidget* apres = nullptr;
    Cale* dessous = nullptr;
    if (rang > premier) {
        cale->fin = rang;
        ajuster(cale);
        apres = cale;
        if (rang + 1 < fin) {
            dessous = creerLaCale();
            dessous->premier = rang + 1;
            dessous->fin = fin;
            for (qsizetype j = rang + 1; j < fin; ++j)
                places_[j].cale = dessous;
            ajuster(dessous);
        }
        if (place >= 0)
            ++place;
    } else {
        apres = champQuiPrecede(cale, r);
        if (rang + 1 < fin) {
            cale->premier = rang + 1;
            ajuster(cale);
        } else {
            if (place >= 0)
                delete disposition_->takeAt(place);
            delete std::exchange(cale, nullptr);
        }
    }
    if (place >= 0) {
        disposition_->insertWidget(place, r);
        if (dessous)
            disposition_->insertWidget(place + 1, dessous);
    }
    const QList<QWidget*> champs = enchainer(apres, r);
    if (dessous) {
        QWidget* avant = champs.isEmpty() ? apres : champs.last();
        if (avant)
            QWidget::setTabOrder(avant, dessous);
    }
    if (apres && !champs.isEmpty()) {
        QList<QPointer<QWidget>>& l = champs_[r];
        for (QWidget* c : champs)
            l << c;
    }
    r->show();
    if (dessous)
        dessous->show();
    return r;
}

int ListeACles::hauteurDe(qsizetype rang) const {
    const Place& p = places_[rang];
    return p.rangee ? p.rangee->height() : p.estimee;
}

int ListeACles::hautDe(qsizetype rang) const {
    const Place& p = places_[rang];
    QWidget* contenu = paresse_.zone ? paresse_.zone->widget() : nullptr;
    QWidget* w = p.rangee ? p.rangee : p.cale;
    const int haut = contenu ? w->mapTo(contenu, QPoint(0, 0)).y() : w->y();
    return p.cale ? haut + p.cale->hauts[rang - p.cale->premier] : haut;
}

QWidget* ListeACles::rangee(const QString& id) const {
    const qsizetype rang = rangDe_.value(id, -1);
    if (rang < 0)
        return nullptr;
    if (places_[rang].rangee)
        return places_[rang].rangee;
    QWidget* r = batir(rang);
    // Demandée pour sa place : elle l'a.
    poserLesDispositions();
    return r;
}

QWidget* ListeACles::rangeeBatie(const QString& id) const {
    const qsizetype rang = rangDe_.value(id, -1);
    return rang < 0 ? nullptr : places_[rang].rangee;
}

bool ListeACles::batie(const QString& id) const {
    return rangeeBatie(id) != nullptr;
}

QList<QWidget*> ListeACles::rangees() const {
    QList<QWidget*> l;
    l.reserve(places_.size());
    for (const Place& p : places_)
        if (p.rangee)
            l << p.rangee;
    return l;
}

void ListeACles::rendreParesseuse(Paresse paresse) {
    paresse_ = std::move(paresse);
    paresseuse_ = paresse_.zone != nullptr;
    if (!paresseuse_)
        return;
    gardien_ = std::make_unique<Gardien>(*this);
    QScrollBar* barre = paresse_.zone->verticalScrollBar();
    QObject::connect(barre, &QScrollBar::valueChanged, gardien_.get(), [this] { prevoir(); });
    QObject::connect(barre, &QScrollBar::rangeChanged, gardien_.get(), [this] { prevoir(); });
    paresse_.zone->viewport()->installEventFilter(gardien_.get());
}

void ListeACles::definirToutBatir(bool tout) {
    if (std::exchange(toutBatir_, tout) == tout || !tout)
        return;
    SourdineDeDisposition sourdine(disposition_);
    for (qsizetype i = 0; i < places_.size() && enAttente_ > 0; ++i)
        batir(i);
}

void ListeACles::prevoir() {
    if (!gardien_ || gardien_->prevu || enAttente_ == 0)
        return;
    gardien_->prevu = true;
    QMetaObject::invokeMethod(
        gardien_.get(),
        [this] {
            gardien_->prevu = false;
            batirLesProches();
        },
        Qt::QueuedConnection);
}

void ListeACles::batirLesProches() {
    QScrollArea* zone = paresse_.zone;
    if (!paresseuse_ || !zone || enAttente_ == 0 || !zone->widget() || !zone->viewport()->isVisible())
        return;
    QScrollBar* barre = zone->verticalScrollBar();
    // Quelques tours : une rangée bâtie change de hauteur, d'autres entrent alors dans la marge.
    for (int tour = 0; tour < 8 && enAttente_ > 0; ++tour) {
        poserLesDispositions();
        const int valeur = barre->value();
        const bool enBas = barre->maximum() > 0 && barre->maximum() - valeur <= 1;
        const int vue = zone->viewport()->height();
        // Les rangées se suivent de haut en bas : la première dont le bas passe
        // une hauteur se cherche par dichotomie, sans parcourir tout le fil.
        const auto premiereSous = [&](int y) {
            qsizetype de = 0, a = places_.size();
            while (de < a) {
                const qsizetype m = (de + a) / 2;
                if (hautDe(m) + hauteurDe(m) > y)
                    a = m;
                else
                    de = m + 1;
            }
            return de;
        };
        // La rangée du haut de la vue, et sa place, que la vue garde.
        const qsizetype repere = premiereSous(valeur);
        const int avant = repere < places_.size() ? hautDe(repere) - valeur : 0;
        const int de = valeur - paresse_.marge;
        const int a = valeur + vue + paresse_.marge;
        QList<qsizetype> proches;
        // Les rangées qui attendent au-dessus de la vue : leur rang, leur estimation et leur largeur.
        struct AuDessus {
            qsizetype rang;
            int estimee, largeur;
        };
        QList<AuDessus> auDessus;
        for (qsizetype i = premiereSous(de - 1); i < places_.size(); ++i) {
            const int haut = hautDe(i);
            if (haut > a)
                break;
            if (places_[i].rangee)
                continue;
            proches << i;
            if (haut + places_[i].estimee <= valeur)
                auDessus.append({i, places_[i].estimee, places_[i].cale->width()});
        }
        if (proches.isEmpty())
            return;
        {
            SourdineDeDisposition sourdine(disposition_);
            for (qsizetype i : std::as_const(proches))
                batir(i);
            // Les rangées neuves se mettent en page en elles-mêmes, la colonne en
            // sourdine : sinon chaque étage de leurs blocs qui se pose la relirait toute.
            poserLesDispositions(8);
            // Ce que les rangées bâties au-dessus de la vue prennent de plus que
            // leurs estimations, les rangées qui attendent au-dessus d'elles le
            // rendent (leur cale) : la vue et tout ce qui suit restent en place,
            // sans rien déplacer plus bas.
            int ecart = 0;
            for (const AuDessus& c : std::as_const(auDessus)) {
                QWidget* r = places_[c.rang].rangee;
                const int h = r->hasHeightForWidth() ? r->heightForWidth(c.largeur) : r->sizeHint().height();
                ecart += std::clamp(h, r->minimumHeight(), r->maximumHeight()) - c.estimee;
            }
            Cale* changee = nullptr;
            for (qsizetype i = auDessus.isEmpty() ? -1 : auDessus.first().rang - 1; i >= 0 && ecart != 0; --i) {
                Place& p = places_[i];
                if (!p.cale)
                    continue;
                if (changee && changee != p.cale)
                    ajuster(changee);
                changee = p.cale;
                const int nouvelle = std::max(0, p.estimee - ecart);
                ecart -= p.estimee - nouvelle;
                p.estimee = nouvelle;
            }
            if (changee)
                ajuster(changee);
        }
        poserLesDispositions();
        int cible = valeur;
        if (enBas)
            cible = barre->maximum();
        else if (repere < places_.size())
            cible = hautDe(repere) - avant;
        cible = std::clamp(cible, barre->minimum(), barre->maximum());
        if (cible != barre->value()) {
            if (paresse_.recaler)
                paresse_.recaler(cible);
            else
                barre->setValue(cible);
        }
    }
}
