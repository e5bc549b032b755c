#pragma once
// L'état partagé du volet latéral d'un projet : le projet montré, la pile de
// ses pages (la dernière est la seule vivante), le droit d'en changer le
// contenu et un compteur de changements que la page du projet suit pour se
// relire. Vider la pile puis retirer le projet ferment le volet.

#include "Core/Modeles/Models/Projet.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

// Une page du volet : une liste du projet, ou un document, ou un fait.
struct PanneauProjet {
    enum class Cas { documents, memoire, discussions, document, fait };
    Cas cas = Cas::documents;
    std::optional<DocumentProjet> leDocument;
    std::optional<ProjetVue::FaitResume> leFait;

    static PanneauProjet documents() { return {Cas::documents, {}, {}}; }
    static PanneauProjet memoire() { return {Cas::memoire, {}, {}}; }
    static PanneauProjet discussions() { return {Cas::discussions, {}, {}}; }
    static PanneauProjet document(DocumentProjet d) { return {Cas::document, std::move(d), {}}; }
    static PanneauProjet fait(ProjetVue::FaitResume f) { return {Cas::fait, {}, std::move(f)}; }
    bool operator==(const PanneauProjet&) const = default;
};
size_t qHash(const PanneauProjet& p, size_t graine = 0);

class VoletCentral final : public QObject {
    Q_OBJECT
public:
    static VoletCentral& partage();
    using QObject::QObject;

    const std::optional<QString>& projetId() const { return projetId_; }
    // Les pages du volet, la première en bas.
    const QList<PanneauProjet>& pile() const { return pile_; }
    bool modifiable() const { return modifiable_; }
    int version() const { return version_; }
    bool ouvert() const { return projetId_.has_value() && !pile_.isEmpty(); }
    std::optional<PanneauProjet> sommet() const;

    // Une pile neuve d'une seule page ; celle d'avant est oubliée. `anime` : le
    // volet glisse et son fond se fond (depuis la page du projet).
    void ouvrir(const PanneauProjet& page, const QString& projetId, bool modifiable, bool anime = false);
    void empiler(const PanneauProjet& page);
    // Sous deux pages, ferme le volet ; sinon retire la page du dessus.
    void depiler();
    void fermer(bool anime = false);
    // Vrai quand le dernier changement s'anime (ouvert depuis la page du projet, fermé par le fond).
    bool changementAnime() const { return anime_; }
    // Une page a changé le contenu du projet.
    void compterUnChangement();

signals:
    void change();
    void versionChangee(int version);

private:
    std::optional<QString> projetId_;
    QList<PanneauProjet> pile_;
    bool modifiable_ = false;
    int version_ = 0;
    bool anime_ = false;
};

template <typename V>
class Chargement;
template <typename T>
class Issue;

namespace Volet {
// « 12 documents », « 1 fait » ; rien sous 1.
std::optional<QString> compte(int nombre, const QString& mot);
// L'issue de la lecture d'une page : vrai quand la valeur lue est à prendre (la page devient prête) ;
// un échec sous une page montrée se dit en message passager, sinon il devient l'écran d'échec.
bool poserLecture(Chargement<bool>& etat, const Issue<void>& lu);
}  // namespace Volet
