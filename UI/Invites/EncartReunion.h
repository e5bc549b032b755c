#pragma once
// Les encarts des réunions : de petites cartes flottantes, empilées dans le
// coin supérieur droit de la zone utile de l'écran, au-dessus des autres
// fenêtres, qui ne prennent jamais le focus. Un registre (propositions, encarts
// « aussi au micro », micro rendu, fin de réunion) et leur rangement ; tout se
// passe sur le fil principal. Sous Wayland, le compositeur place les cartes.

#include "Core/Veille/VeilleReunions.h"
#include "Plateforme/Bureau/PanneauFlottant.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace EncartReunion {

// Le panneau d'une carte : il tient la vue, à sa taille, et se glisse par le
// bureau quand on le presse hors d'un contrôle.
class Panneau final : public Plateforme::PanneauFlottant {
    Q_OBJECT
public:
    Panneau(QWidget* vue, const QString& etiquette);
    QWidget* vue() const { return vue_; }
    // Une attente qui vit autant que le panneau.
    void garder(std::unique_ptr<Plateforme::Echeance> echeance) { echeances_.push_back(std::move(echeance)); }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QWidget* vue_;
    std::vector<std::unique_ptr<Plateforme::Echeance>> echeances_;
};

struct Proposition {
    QString cle;
    QPointer<Panneau> panneau;
    bool duMicro = false;
};
struct Aussi {
    QString cle;
    QPointer<Panneau> panneau;
};

inline constexpr int kMarge = 16;
inline constexpr int kEcart = 10;

// Construit le panneau d'une vue (il la prend), sans le montrer ; il suit
// l'apparence tant qu'il vit.
Panneau* panneau(QWidget* vue, const QString& etiquette);

// Les créneaux : chaque opération retire d'abord l'entrée de même clé, pose
// le panneau, puis range.
void poserProposition(const QString& cle, Panneau* panneau, bool duMicro);
void poserAussi(const QString& cle, Panneau* panneau);
void poserMicroRendu(Panneau* panneau);
void poserFin(const QString& cle, Panneau* panneau);

// Place chaque carte et la montre devant : propositions, « aussi », micro
// rendu, fin, de haut en bas, à 16 points du bord droit et du haut de la zone
// utile, 10 points entre deux cartes.
void ranger();

void retirer(const QString& cle);
void retirerAussiAuMicro(const QString& cle);
void retirerLesPropositions();
void retirerLesAussiAuMicro();
void retirerMicroRendu();
void retirerFin();
// La proposition de ce panneau même, si elle est encore là.
void retirer(Panneau* panneau);

const std::vector<Proposition>& propositions();
const std::vector<Aussi>& aussi();
Panneau* microRendu();
Panneau* fin();
// Tous les panneaux ouverts, dans l'ordre de la pile.
std::vector<Panneau*> pile();

// ---- Les cartes ----

// Une proposition d'enregistrer : la carte, son menu ; venue de l'agenda, elle
// se ferme 5 minutes après le début de la réunion (au moins 1 s après).
void proposer(const PropositionDeVeille& proposition);
// Pendant un enregistrement : une autre application ouvre le micro.
void proposerAussiAuMicro(const std::optional<Captation::IdentiteApplication>& identite, const QString& cle,
                          bool seuleVoix, std::function<void()> capter, std::function<void()> ignorer);
// Le son d'une application est capté ; l'avis se ferme seul après 30 s.
void montrerSonCapte(const Captation::IdentiteApplication& identite, const QString& cle,
                     std::function<void()> nePasEnregistrer);
// L'application de la réunion a rendu le micro : l'enregistrement s'arrête à
// `arretA` (l'arrêt est celui de l'enregistreur ; la carte ne fait que compter).
void montrerMicroRendu(const Captation::IdentiteApplication& identite, const QDateTime& arretA,
                       std::function<void()> arreter, std::function<void()> continuer);
// La réunion est finie ; la carte se ferme seule après 30 s.
void montrerFin(const QString& cle, const QString& titre, const QString& corps, const QString& noteId);
inline constexpr qint64 kAvisMs = 30'000;
inline constexpr qint64 kApresDebutMs = 300'000;

// Les panneaux tels que la veille des réunions les demande.
PanneauxDeVeille panneauxDeVeille();

// Pour les tests : ferme tout.
void toutFermer();

}  // namespace EncartReunion
