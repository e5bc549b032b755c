#pragma once
// Une colonne de rangées tenues par identifiant, dans une disposition : à
// chaque mise à jour, la rangée d'un identifiant déjà montré est gardée et mise
// à jour sur place (son état — un pli, une sélection, un téléchargement —
// survit), celle d'un nouveau se construit, celle d'un parti est détruite, et
// l'ordre suit la liste donnée. Un identifiant en double ne fait qu'une rangée.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QBoxLayout;
class QWidget;

class ListeACles {
public:
    // Les rangées occupent `disposition` à partir de la place `debut`.
    explicit ListeACles(QBoxLayout* disposition, int debut = 0);
    ~ListeACles();
    ListeACles(const ListeACles&) = delete;
    ListeACles& operator=(const ListeACles&) = delete;

    // `creer(i)` construit la rangée de ids[i] ; `mettreAJour(rangee, i)` met à
    // jour une rangée gardée et rend faux quand elle doit être refaite.
    void poser(const QStringList& ids, const std::function<QWidget*(qsizetype)>& creer,
               const std::function<bool(QWidget*, qsizetype)>& mettreAJour);

    template <typename V, typename Cle, typename Creer, typename MettreAJour>
    void poser(const QList<V>& valeurs, Cle cle, Creer creer, MettreAJour mettreAJour) {
        QStringList ids;
        ids.reserve(valeurs.size());
        for (const V& v : valeurs)
            ids << cle(v);
        poser(
            ids, [&](qsizetype i) { return creer(valeurs[i]); },
            [&](QWidget* r, qsizetype i) { return mettreAJour(r, valeurs[i]); });
    }

    QWidget* rangee(const QString& id) const { return parId_.value(id); }
    const QStringList& ordre() const { return ordre_; }
    // Les rangées montrées, dans l'ordre.
    QList<QWidget*> rangees() const;

private:
    QPointer<QBoxLayout> disposition_;
    int debut_;
    QHash<QString, QWidget*> parId_;
    QStringList ordre_;
};
