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

// La place d'une rangée pas encore bâtie. Elle prend le focus de Tab : la
// rangée se bâtit alors et le focus passe dedans.
class CaleDeRangee final : public QWidget {
public:
    CaleDeRangee(QString id, std::function<void(const QString&, bool)> entree)
        : id_(std::move(id)), entree_(std::move(entree)) {
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void estimer(int hauteur) {
        if (hauteur != height() || minimumHeight() != hauteur)
            setFixedHeight(std::max(0, hauteur));
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        QWidget::focusInEvent(e);
        const bool parTab = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
        if (entree_ && parTab)
            entree_(id_, e->reason() == Qt::BacktabFocusReason);
    }

private:
    QString id_;
    std::function<void(const QString&, bool)> entree_;
};

void poserLesDispositions() {
    // La rangée, la colonne, puis le contenu de la zone : trois demandes en chaîne.
    for (int i = 0; i < 3; ++i)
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

// Les champs de `rangee`, dans l'ordre de Tab, passent juste après `apres` ;
// rend le dernier (ou `apres`, sans champ).
QWidget* enchainer(QWidget* apres, QWidget* rangee) {
    QList<QWidget*> champs;
    QWidget* w = rangee;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            champs << w;
        w = w->nextInFocusChain();
    } while (w && w != rangee && rangee->isAncestorOf(w));
    for (QWidget* champ : std::as_const(champs)) {
        QWidget::setTabOrder(apres, champ);
        apres = champ;
    }
    return apres;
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
    if (ids == ordre_ && (differer || attente_.isEmpty())) {
        bool refaites = false;
        for (qsizetype i = 0; i < ordre_.size(); ++i) {
            const QString& id = ordre_[i];
            const auto a = attente_.find(id);
            if (a != attente_.end()) {
                *a = {creer, i};
                continue;
            }
            auto r = parId_.find(id);
            if (!mettreAJour(*r, i)) {
                delete *r;
                *r = (*creer)(i);
                refaites = true;
            }
        }
        if (refaites)
            placer();
        if (!attente_.isEmpty())
            prevoir();
        return;
    }
    QHash<QString, QWidget*> gardees;
    QHash<QString, Attente> attente;
    QStringList ordre;
    ordre.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString& id = ids[i];
        if (gardees.contains(id))
            continue;
        QWidget* r = parId_.take(id);
        const bool attendait = r && attente_.contains(id);
        if (r && !attendait) {
            // Bâtie : mise à jour, ou refaite aussitôt (elle était proche).
            if (!mettreAJour(r, i)) {
                delete r;
                r = (*creer)(i);
            }
        } else if (!differer) {
            delete r;
            r = (*creer)(i);
        } else {
            if (!r) {
                r = creerLaCale(id);
                static_cast<CaleDeRangee*>(r)->estimer(estimer(i));
            }
            attente.insert(id, {creer, i});
        }
        gardees.insert(id, r);
        ordre << id;
    }
    for (QWidget* partie : std::as_const(parId_))
        delete partie;
    parId_ = std::move(gardees);
    attente_ = std::move(attente);
    ordre_ = std::move(ordre);
    placer();
    if (!attente_.isEmpty())
        prevoir();
}

QWidget* ListeACles::creerLaCale(const QString& id) {
    return new CaleDeRangee(id, [this](const QString& quoi, bool arriere) {
        // Après l'événement du focus : la cale s'en va avec lui.
        QPointer<QWidget> cale = parId_.value(quoi);
        QMetaObject::invokeMethod(
            gardien_.get(),
            [this, quoi, arriere, cale] {
                if (!cale || !cale->hasFocus() || !attente_.contains(quoi))
                    return;
                QWidget* nouvelle = batir(quoi);
                poserLesDispositions();
                if (QWidget* champ = champDuFocus(nouvelle, arriere))
                    champ->setFocus(arriere ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            },
            Qt::QueuedConnection);
    });
}

void ListeACles::placer() {
    // Rien n'a bougé (une relecture du sondage) : la disposition n'est pas touchée.
    std::optional<SourdineDeDisposition> sourdine;
    if (disposition_) {
        for (qsizetype i = 0; i < ordre_.size(); ++i) {
            QWidget* r = parId_.value(ordre_[i]);
            const int place = debut_ + int(i);
            if (place < disposition_->count() && disposition_->itemAt(place)->widget() == r)
                continue;
            if (!sourdine)
                sourdine.emplace(disposition_);
            disposition_->removeWidget(r);
            disposition_->insertWidget(place, r);
        }
    }
    for (const QString& id : std::as_const(ordre_)) {
        QWidget* r = parId_.value(id);
        if (!r->isHidden())
            continue;
        if (!sourdine)
            sourdine.emplace(disposition_);
        r->show();
    }
}

QWidget* ListeACles::batir(const QString& id) const {
    auto it = attente_.find(id);
    if (it == attente_.end())
        return parId_.value(id);
    const Attente attente = std::move(*it);
    attente_.erase(it);
    QWidget* cale = parId_.value(id);
    QWidget* r = (*attente.lot)(attente.rang);
    parId_.insert(id, r);
    const int place = disposition_ && cale ? disposition_->indexOf(cale) : -1;
    if (place >= 0)
        delete disposition_->takeAt(place);
    delete cale;
    if (place >= 0) {
        disposition_->insertWidget(place, r);
        // Dans l'ordre de Tab, la rangée prend la place de sa cale : juste après
        // la cale qui la précède (une remontée : tout ce qui suit est bâti), sinon
        // avant le premier champ qui la suit, sinon après le dernier qui la précède.
        // Juste après la rangée bâtie à l'instant au-dessus (une série), sans la reparcourir.
        QWidget* apres = nullptr;
        if (place > 0) {
            QWidget* precedente = disposition_->itemAt(place - 1)->widget();
            if (dynamic_cast<CaleDeRangee*>(precedente))
                apres = precedente;
            else if (precedente && precedente == derniereBatie_ && dernierChamp_)
                apres = dernierChamp_;
        }
        for (int i = place + 1; i < disposition_->count() && !apres; ++i)
            if (QWidget* suivante = disposition_->itemAt(i)->widget())
                if (QWidget* champ = champDuFocus(suivante, false)) {
                    QWidget* p = champ->previousInFocusChain();
                    while (p != champ && !(p->focusPolicy() & Qt::TabFocus))
                        p = p->previousInFocusChain();
                    if (p != champ && p != r && !r->isAncestorOf(p))
                        apres = p;
                    break;
                }
        for (int i = place - 1; i >= 0 && !apres; --i)
            if (QWidget* avant = disposition_->itemAt(i)->widget())
                apres = champDuFocus(avant, true);
        derniereBatie_ = r;
        dernierChamp_ = apres ? enchainer(apres, r) : champDuFocus(r, true);
    }
    r->show();
    return r;
}

QWidget* ListeACles::rangee(const QString& id) const {
    if (!attente_.contains(id))
        return parId_.value(id);
    QWidget* r = batir(id);
    // Demandée pour sa place : elle l'a.
    poserLesDispositions();
    return r;
}

QWidget* ListeACles::rangeeBatie(const QString& id) const {
    return attente_.contains(id) ? nullptr : parId_.value(id);
}

QList<QWidget*> ListeACles::rangees() const {
    QList<QWidget*> l;
    l.reserve(ordre_.size());
    for (const QString& id : ordre_)
        if (!attente_.contains(id))
            l << parId_.value(id);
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
    for (const QString& id : QStringList(attente_.keys()))
        batir(id);
}

void ListeACles::prevoir() {
    if (!gardien_ || gardien_->prevu || attente_.isEmpty())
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
    if (!paresseuse_ || !zone || attente_.isEmpty() || !zone->widget() || !zone->viewport()->isVisible())
        return;
    QWidget* contenu = zone->widget();
    QScrollBar* barre = zone->verticalScrollBar();
    const auto hautDans = [contenu](QWidget* w) { return w->mapTo(contenu, QPoint(0, 0)).y(); };
    // Quelques tours : une cale bâtie change de hauteur, d'autres entrent alors dans la marge.
    for (int tour = 0; tour < 8 && !attente_.isEmpty(); ++tour) {
        poserLesDispositions();
        const int valeur = barre->value();
        const bool enBas = barre->maximum() > 0 && barre->maximum() - valeur <= 1;
        const int vue = zone->viewport()->height();
        // Les rangées se suivent de haut en bas : la première dont le bas passe
        // une hauteur se cherche par dichotomie, sans parcourir tout le fil.
        const auto premiereSous = [&](int y) {
            qsizetype de = 0, a = ordre_.size();
            while (de < a) {
                const qsizetype m = (de + a) / 2;
                QWidget* w = parId_.value(ordre_[m]);
                if (hautDans(w) + w->height() > y)
                    a = m;
                else
                    de = m + 1;
            }
            return de;
        };
        // La rangée du haut de la vue, et sa place, que la vue garde.
        QString repere;
        int avant = 0;
        if (const qsizetype i = premiereSous(valeur); i < ordre_.size()) {
            repere = ordre_[i];
            avant = hautDans(parId_.value(repere)) - valeur;
        }
        const int de = valeur - paresse_.marge;
        const int a = valeur + vue + paresse_.marge;
        QStringList proches;
        // Les cales au-dessus de la vue : leur rang, leur hauteur et leur largeur.
        struct AuDessus {
            qsizetype rang;
            int hauteur, largeur;
        };
        QList<AuDessus> auDessus;
        for (qsizetype i = premiereSous(de - 1); i < ordre_.size(); ++i) {
            const QString& id = ordre_[i];
            QWidget* w = parId_.value(id);
            const int haut = hautDans(w);
            if (haut > a)
                break;
            if (!attente_.contains(id))
                continue;
            proches << id;
            if (haut + w->height() <= valeur)
                auDessus.append({i, w->height(), w->width()});
        }
        if (proches.isEmpty())
            return;
        {
            SourdineDeDisposition sourdine(disposition_);
            for (const QString& id : std::as_const(proches))
                batir(id);
            derniereBatie_ = nullptr;
            // Ce que les rangées bâties au-dessus de la vue prennent de plus que
            // leurs cales, la cale qui attend au-dessus d'elles le rend : la vue
            // et tout ce qui suit restent en place, sans rien déplacer plus bas.
            int ecart = 0;
            for (const AuDessus& c : std::as_const(auDessus)) {
                QWidget* r = parId_.value(ordre_[c.rang]);
                const int h = r->hasHeightForWidth() ? r->heightForWidth(c.largeur) : r->sizeHint().height();
                ecart += std::clamp(h, r->minimumHeight(), r->maximumHeight()) - c.hauteur;
            }
            for (qsizetype i = auDessus.isEmpty() ? -1 : auDessus.first().rang - 1; i >= 0 && ecart != 0; --i) {
                if (!attente_.contains(ordre_[i]))
                    continue;
                auto* cale = static_cast<CaleDeRangee*>(parId_.value(ordre_[i]));
                const int nouvelle = std::max(0, cale->height() - ecart);
                ecart -= cale->height() - nouvelle;
                cale->estimer(nouvelle);
            }
        }
        poserLesDispositions();
        int cible = valeur;
        if (enBas)
            cible = barre->maximum();
        else if (QWidget* w = parId_.value(repere))
            cible = hautDans(w) - avant;
        cible = std::clamp(cible, barre->minimum(), barre->maximum());
        if (cible != barre->value()) {
            if (paresse_.recaler)
                paresse_.recaler(cible);
            else
                barre->setValue(cible);
        }
    }
}
