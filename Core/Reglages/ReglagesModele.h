#pragma once
// L'écran « Réglages » : une lecture de trois requêtes parties ensemble (le
// profil, qui décide de l'issue, la consommation du mois et les informations
// légales, absentes quand leur requête échoue), les destinations qu'il
// pousse et les textes qu'il tire de la session. Une lecture nouvelle
// interrompt celle qui court.

#include "Core/Apparence/Picto.h"
#include "Core/Apparence/ThemeServi.h"
#include "Core/Chargement.h"
#include "Core/Modeles/Models/Boot.h"
#include "Core/Modeles/Models/Personality.h"
#include "Core/Modeles/Models/Profil.h"
#include "Core/VuesServies/InformationsLegales.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Session;
namespace Annulation {
class Remplacable;
}

struct DonneesReglages {
    Profil profil;
    std::optional<UsagePersonnel> usage;              // absente quand sa requête a échoué
    std::optional<InformationsLegales> informations;  // absentes de même
};

// Les pages que l'écran pousse, dans l'ordre de leur déclaration.
enum class DestinationReglage { profil, espaces, preferences, apparence, personnalites, usage, memoire, mcp,
                                prestataires, mesure };

namespace Reglages {
// La valeur brute d'une destination : le nom de son cas.
QString cle(DestinationReglage d);

// Une rangée de la carte des réglages.
struct Rangee {
    QString titre;
    Picto picto;
    std::optional<QString> valeur;
    DestinationReglage destination;
    bool operator==(const Rangee&) const = default;
};
// Les rangées présentes, dans leur ordre.
QList<Rangee> rangees(const std::optional<Boot>& boot, const QList<ThemeServi>& themes, const QString& themeChoisi);

// Le nom de la carte du profil : le nom complet, sinon l'adresse ; « Mon profil » sans profil.
QString nom(const Profil* profil);
// Les initiales de l'avatar ; « ? » sans profil.
QString initiales(const Profil* profil);
// Le rôle servi, dit en français ; « — » hors des quatre connus ou sans démarrage.
QString role(const std::optional<Boot>& boot);
// L'espace et le rôle, joints par « · ».
QString sousTitre(const std::optional<QString>& nomEspace, const std::optional<Boot>& boot);
// La personnalité par défaut du démarrage ; « Aucune » sinon.
QString nomPersonnalite(const std::optional<Boot>& boot);
// Le libellé du thème choisi parmi les thèmes servis ; rien quand aucun ne porte sa clé.
std::optional<QString> valeurApparence(const QList<ThemeServi>& themes, const QString& choisi);
// Le texte de la carte de souveraineté.
QString souverainete(const std::optional<Boot>& boot);

// La carte d'empreinte : les trois chiffres (« — » sans relevé) avec leurs libellés, puis la phrase.
struct Chiffre {
    QString valeur;
    QString libelle;
    bool operator==(const Chiffre&) const = default;
};
QList<Chiffre> chiffres(const std::optional<UsagePersonnel>& usage);
// Le CO₂ en kilomètres de voiture (120 g/km) ; 0 pour une valeur nulle, négative ou non finie.
double kilometres(double co2Grammes);
QString equivalence(const std::optional<UsagePersonnel>& usage);
}  // namespace Reglages

class ReglagesModele final : public QObject {
    Q_OBJECT
public:
    explicit ReglagesModele(Session& session, QObject* parent = nullptr);
    ~ReglagesModele() override;

    const Chargement<DonneesReglages>& etat() const { return etat_; }
    // Lit et applique : prêt, rien pour une annulation, l'échec à l'écran ou en toast.
    QCoro::Task<> charger();
    // Quitter l'écran : la lecture en cours s'interrompt sans rien montrer.
    void interrompre();
    void seDeconnecter();

signals:
    void etatChange();

private:
    QPointer<Session> session_;
    Chargement<DonneesReglages> etat_ = Chargement<DonneesReglages>::enCours();
    std::unique_ptr<Annulation::Remplacable> lecture_;
};
