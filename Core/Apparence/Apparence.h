#pragma once
// La résolution des couleurs : une vue nomme un rôle de la palette et reçoit
// une couleur dynamique, résolue à chaque dessin dans la palette claire ou
// sombre de la famille en vigueur à ce moment-là.

#include "ThemeServi.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

enum class ModeChoisi { automatique, clair, sombre };
QUOREL_JSON_NOMS(ModeChoisi, {ModeChoisi::automatique, "automatique"}, {ModeChoisi::clair, "clair"},
                 {ModeChoisi::sombre, "sombre"})

namespace ModesChoisis {
QString brut(ModeChoisi mode);
// "light" : clair, "dark" : sombre, tout le reste : automatique.
ModeChoisi depuisServeur(const std::optional<QString>& texte);
}  // namespace ModesChoisis

// L'aspect pour lequel on dessine.
enum class Aspect { clair, sombre };

// Une couleur qui se résout au moment du dessin.
class CouleurDynamique {
public:
    enum class Genre { role, melange, selonLeMode };

    CouleurDynamique() = default;
    CouleurDynamique(Genre genre, Role a, Role b, std::optional<Role> c, double part, QString nom)
        : genre_(genre), a_(a), b_(b), c_(c), part_(part), nom_(std::move(nom)) {}

    // La couleur pour un aspect, lue dans la famille en vigueur maintenant.
    QColor resoudre(Aspect aspect) const;
    // Le texte "#RRGGBB" (tel que servi) avant conversion.
    QString hex(Aspect aspect) const;
    const QString& nom() const { return nom_; }
    bool valide() const { return a_ != nullptr; }

private:
    Genre genre_ = Genre::role;
    Role a_ = nullptr;
    Role b_ = nullptr;
    std::optional<Role> c_;
    double part_ = 0;
    QString nom_;
};

namespace Apparence {

const ThemeServi& famille();
ModeChoisi mode();
// Change le mode choisi (ne touche ni la famille ni `generation`).
void definirMode(ModeChoisi mode);
int generation();

CouleurDynamique couleur(Role role);
CouleurDynamique melange(Role a, Role b, double part);
CouleurDynamique selonLeMode(Role clair, Role sombre, std::optional<Role> versSombre, double part);
QString melangeHex(const QString& a, const QString& b, double part);

// Rend la famille courante (sans comparer à l'ancienne).
void adopter(const ThemeServi& famille);

// Le hachage d'un rôle dans les noms des couleurs.
int hachage(Role role);

// Pour les tests : le thème intégré, le mode automatique, la génération 0.
void reinitialiser();

}  // namespace Apparence

// Le compteur observé par les vues qui dessinent selon le thème autrement
// que par des couleurs dynamiques. Il sait aussi l'aspect effectif : le mode
// choisi, ou pour `automatique` le choix clair ou sombre du bureau.
class SuiviApparence final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int generation READ generation NOTIFY generationChangee)
public:
    static SuiviApparence& partage();

    int generation() const { return generation_; }
    void incrementer();

    // L'aspect de ce qui se dessine maintenant.
    Aspect aspect() const;
    bool sombre() const { return aspect() == Aspect::sombre; }
    // Le choix du bureau, tenu par la couche de plateforme.
    void definirBureauSombre(bool sombre);
    bool bureauSombre() const { return bureauSombre_; }

signals:
    void generationChangee(int generation);
    // Le thème, le mode ou le choix du bureau a changé : il faut redessiner.
    void aspectChange();

private:
    SuiviApparence() = default;
    int generation_ = 0;
    bool bureauSombre_ = false;
};
