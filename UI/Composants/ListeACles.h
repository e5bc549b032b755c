#pragma once
// Une colonne de rangées tenues par identifiant, dans une disposition : à
// chaque mise à jour, la rangée d'un identifiant déjà montré est gardée et mise
// à jour sur place (son état — un pli, une sélection, un téléchargement —
// survit), celle d'un nouveau se construit, celle d'un parti est détruite, et
// l'ordre suit la liste donnée. Un identifiant en double ne fait qu'une rangée.
//
// Paresseuse (`rendreParesseuse`), la colonne ne bâtit que les rangées proches
// de la partie visible d'une zone qui défile : les autres attendent sous une
// cale de hauteur estimée et se bâtissent quand elles approchent, quand on les
// demande par identifiant (`rangee`) ou quand leur cale prend le focus (Tab y
// entre). Une rangée bâtie le reste. Quand des rangées se bâtissent, la vue ne
// bouge pas : au bas, elle y reste ; sinon la rangée du haut garde sa place.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class QBoxLayout;
class QScrollArea;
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

    // ---- Paresseuse ----
    struct Paresse {
        QScrollArea* zone = nullptr;
        int marge = 900;  // au-dessus et au-dessous de la partie visible
        // Recale la barre (une rangée bâtie au-dessus a changé de hauteur) ;
        // sans elle, la barre prend la valeur.
        std::function<void(int)> recaler;
    };
    void rendreParesseuse(Paresse paresse);
    // Tout bâtir (un lecteur d'écran parcourt chaque message) ; sinon les proches.
    void definirToutBatir(bool tout);

    // La pose d'une liste paresseuse : `creer(i)` bâtit, maintenant ou plus tard,
    // la rangée de ids[i] (le lot porte ses données, partagé par toutes les
    // rangées d'une pose) ; `estimer(i)` donne la hauteur de sa cale quand elle
    // se crée (une cale gardée garde la sienne). Sans paresse, tout se bâtit aussitôt.
    using Lot = std::function<QWidget*(qsizetype)>;
    void poserPlusTard(const QStringList& ids, std::shared_ptr<const Lot> creer,
                       const std::function<int(qsizetype)>& estimer,
                       const std::function<bool(QWidget*, qsizetype)>& mettreAJour);

    template <typename V, typename Cle, typename Creer, typename Estimer, typename MettreAJour>
    void poserPlusTard(const QList<V>& valeurs, Cle cle, Creer creer, Estimer estimer, MettreAJour mettreAJour) {
        QStringList ids;
        ids.reserve(valeurs.size());
        for (const V& v : valeurs)
            ids << cle(v);
        // Une copie partagée de la liste, pas une par rangée.
        poserPlusTard(
            ids, std::make_shared<const Lot>([creer, valeurs](qsizetype i) { return creer(valeurs[i]); }),
            [&](qsizetype i) { return estimer(valeurs[i]); },
            [&](QWidget* r, qsizetype i) { return mettreAJour(r, valeurs[i]); });
    }

    // La rangée de `id`, bâtie s'il le faut (et posée) ; rien pour un inconnu.
    QWidget* rangee(const QString& id) const;
    // Sans la bâtir : nulle tant qu'elle attend.
    QWidget* rangeeBatie(const QString& id) const;
    bool batie(const QString& id) const { return !attente_.contains(id) && parId_.contains(id); }
    const QStringList& ordre() const { return ordre_; }
    // Les rangées bâties, dans l'ordre.
    QList<QWidget*> rangees() const;

    // Bâtit les rangées en attente proches de la partie visible (la zone le
    // demande d'elle-même quand elle défile ou change de taille).
    void batirLesProches();

private:
    class Gardien;
    void poserAvec(const QStringList& ids, const std::shared_ptr<const Lot>& creer,
                   const std::function<int(qsizetype)>& estimer,
                   const std::function<bool(QWidget*, qsizetype)>& mettreAJour, bool differer);
    QWidget* creerLaCale(const QString& id);
    QWidget* batir(const QString& id) const;
    void prevoir();
    void placer();

    QPointer<QBoxLayout> disposition_;
    int debut_;
    // Dans la disposition : la rangée, ou la cale de celle qui attend.
    mutable QHash<QString, QWidget*> parId_;
    struct Attente {
        std::shared_ptr<const Lot> lot;
        qsizetype rang = 0;
    };
    mutable QHash<QString, Attente> attente_;
    QStringList ordre_;
    Paresse paresse_;
    bool paresseuse_ = false;
    bool toutBatir_ = false;
    std::unique_ptr<Gardien> gardien_;
    // La rangée que `batir` vient de poser et son dernier champ de Tab : la
    // suivante d'une série s'enchaîne après lui.
    mutable QPointer<QWidget> derniereBatie_;
    mutable QPointer<QWidget> dernierChamp_;
};
