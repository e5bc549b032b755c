#include "UI/Composants/ListeACles.h"

#include <QtCore/QSet>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

ListeACles::ListeACles(QBoxLayout* disposition, int debut) : disposition_(disposition), debut_(debut) {}

ListeACles::~ListeACles() = default;

void ListeACles::poser(const QStringList& ids, const std::function<QWidget*(qsizetype)>& creer,
                       const std::function<bool(QWidget*, qsizetype)>& mettreAJour) {
    QHash<QString, QWidget*> gardees;
    QStringList ordre;
    ordre.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString& id = ids[i];
        if (gardees.contains(id))
            continue;
        QWidget* r = parId_.take(id);
        if (r && !mettreAJour(r, i)) {
            delete r;
            r = nullptr;
        }
        if (!r)
            r = creer(i);
        gardees.insert(id, r);
        ordre << id;
    }
    for (QWidget* partie : std::as_const(parId_))
        delete partie;
    parId_ = std::move(gardees);
    if (disposition_) {
        for (qsizetype i = 0; i < ordre.size(); ++i) {
            QWidget* r = parId_.value(ordre[i]);
            const int place = debut_ + int(i);
            if (place < disposition_->count() && disposition_->itemAt(place)->widget() == r)
                continue;
            disposition_->removeWidget(r);
            disposition_->insertWidget(place, r);
        }
    }
    for (const QString& id : std::as_const(ordre))
        parId_.value(id)->show();
    ordre_ = std::move(ordre);
}

QList<QWidget*> ListeACles::rangees() const {
    QList<QWidget*> l;
    l.reserve(ordre_.size());
    for (const QString& id : ordre_)
        l << parId_.value(id);
    return l;
}
