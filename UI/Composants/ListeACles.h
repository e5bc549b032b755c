#pragma once
// Une colonne de rangées tenues par identifiant, dans une disposition : à
// chaque mise à jour, la rangée d'un identifiant déjà montré est gardée et mise
// à jour sur place (son état — un pli, une sélection, un téléchargement —
// survit), celle d'un nouveau se construit, celle d'un parti est détruite, et
// l'ordre suit la liste donnée. Un identifiant en double ne fait qu'une rangée.
//
// Paresseuse (`rendreParesseuse`), la colonne ne bâtit que les rangées proches
// de la partie visible d'une zone qui défile : les autres attendent, celles qui
// se suivent sous une même cale de la hauteur de leurs estimations (la colonne
// ne tient que les rangées bâties et ces cales), et se bâtissent quand elles
// approchent, quand on les demande par identifiant (`rangee`) ou quand leur
// cale prend le focus (Tab y entre : la première, ou la dernière en arrière). Une rangée bâtie le reste. Quand des rangées se bâtissent, la vue ne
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
        const QStringList ids = cles(valeurs, cle);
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
        const QStringList ids = cles(valeurs, cle);
        // Une copie partagée de la liste, pas une par rangée.
        poserPlusTard(
            ids, std::make_shared<const Lot>([creer, valeurs](qsizetype i) { return creer(valeurs[i]); }),
            [&](qsizetype i) { return estimer(valeurs[i]); },
            [&](QWidget* r, qsizetype i) { return mettreAJour(r, valeurs[i]); });
    }

    // La même pose où seule la rangée de `id` a changé : bâtie, elle se met à
    // jour sur place ; les autres ne sont pas relues.
    void mettreAJourSeule(const QString& id, const std::function<void(QWidget*)>& mettreAJour);

    // La rangée de `id`, bâtie s'il le faut (et posée) ; rien pour un inconnu.
    QWidget* rangee(const QString& id) const;
    // Sans la bâtir : nulle tant qu'elle attend.
    QWidget* rangeeBatie(const QString& id) const;
    bool batie(const QString& id) const;
    const QStringList& ordre() const { return ordre_; }
    // Les rangées bâties, dans l'ordre.
    QList<QWidget*> rangees() const;

    // Bâtit les rangées en attente proches de la partie visible (la zone le
    // demande d'elle-même quand elle défile ou change de taille).
    void batirLesProches();

private:
    // Les identifiants des valeurs ; dans l'ordre montré (une relecture), ceux qu'on tient déjà.
    template <typename V, typename Cle>
    QStringList cles(const QList<V>& valeurs, Cle& cle) const {
        bool memes = valeurs.size() == ordre_.size();
        for (qsizetype i = 0; memes && i < valeurs.size(); ++i)
            memes = cle(valeurs[i]) == ordre_[i];
        if (memes)
            return ordre_;
        QStringList ids;
        ids.reserve(valeurs.size());
        for (const V& v : valeurs)
            ids << cle(v);
        return ids;
    }

    class Gardien;
    class Cale;
    void poserAvec(const QStringList& ids, const std::shared_ptr<const Lot>& creer,
                   const std::function<int(qsizetype)>& estimer,
                   const std::function<bool(QWidget*, qsizetype)>& mettreAJour, bool differer);
    QWidget* batir(qsizetype rang) const;
    Cale* creerLaCale() const;
    void prevoir();
    // `anciennes` : les cales de la pose d'avant (sans elles, celles des rangées qui attendent).
    void placer(QList<Cale*> anciennes);
    QList<Cale*> cales() const;
    void ajuster(Cale* cale) const;
    int ecart() const;
    // Le haut d'une rangée dans le contenu de la zone, et sa hauteur (l'estimation tant qu'elle attend).
    int hautDe(qsizetype rang) const;
    int hauteurDe(qsizetype rang) const;
    QWidget* champDe(QWidget* rangee, bool dernier) const;

    QPointer<QBoxLayout> disposition_;
    int debut_;
    QStringList ordre_;
    QHash<QString, qsizetype> rangDe_;
    // Par rang : la rangée bâtie, ou la cale sous laquelle elle attend (les rangées
    // qui attendent à la suite partagent une cale, de la hauteur de leurs estimations) ;
    // le rang de ses données dans le lot, et son estimation.
    struct Place {
        QWidget* rangee = nullptr;
        Cale* cale = nullptr;
        qsizetype donnee = 0;
        int estimee = 0;
    };
    mutable QList<Place> places_;
    mutable qsizetype enAttente_ = 0;
    // Le lot de la dernière pose, que partagent les rangées qui attendent.
    mutable std::shared_ptr<const Lot> lot_;
    Paresse paresse_;
    bool paresseuse_ = false;
    bool toutBatir_ = false;
    std::unique_ptr<Gardien> gardien_;
    // Les champs de Tab des rangées bâties en attente : ils ont rejoint l'ordre
    // de Tab à leur place, hors de la suite de leur rangée.
    mutable QHash<const QWidget*, QList<QPointer<QWidget>>> champs_;
};
