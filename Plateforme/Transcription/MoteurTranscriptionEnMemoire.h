#pragma once
// La doublure du moteur de transcription : des langues et des installations
// écrites d'avance, des résultats rendus quand l'audio fourni atteint un
// temps donné, un échec à un temps donné, une finalisation qui peut rester
// pendante jusqu'à l'annulation, une analyse qui reste bloquée dans sa mise en
// route ou dans sa fin. Tout est rendu sur le fil qui fournit (ou qui
// finalise), pendant l'appel.

#include "Plateforme/Transcription/MoteurTranscription.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Plateforme {

class MoteurTranscriptionEnMemoire final : public MoteurTranscription {
public:
    // Un résultat rendu dès que l'audio fourni atteint `temps` (secondes du
    // moteur) ; les résultats qui restent sont rendus à la finalisation.
    struct Prevu {
        double temps = 0;
        ResultatMoteur resultat;
    };

    // Où une analyse reste bloquée, comme le fil d'un moteur qui ne revient
    // pas : au démarrage, elle ne rend rien ; à la fin, elle rend ses
    // résultats mais sa finalisation reste pendante. Dans les deux cas, sa
    // destruction attend l'ouverture de `loquet` (comme on attend un fil),
    // `kSecoursMs` au plus.
    enum class Blocage { aucun, auDemarrage, aLaFin };
    class Loquet {
    public:
        void ouvrir();
        // Vrai quand il s'est ouvert avant `ms`.
        bool attendre(std::chrono::milliseconds ms);

    private:
        std::mutex m_;
        std::condition_variable cv_;
        bool ouvert_ = false;
    };
    static constexpr int kSecoursMs = 10000;

    // Ce qu'une analyse a vu.
    struct Journal {
        QString langue;
        std::vector<BlocMoteur> blocs;
        bool demarree = false;
        bool entreeFinie = false;
        bool finalisationDemandee = false;
        bool annulee = false;
        bool finalisee = false;
        // Sa destruction, sur le fil qui l'a faite.
        std::atomic<bool> detruite{false};
        std::int64_t trames() const;
    };

    // Le script, à poser avant de créer les analyses.
    std::vector<QString> offertes{QStringLiteral("fr-FR")};
    std::vector<QString> installees{QStringLiteral("fr-FR")};
    std::vector<QString> reserveesScript;
    int plafond = 5;
    std::optional<FormatMoteur> format = FormatMoteur{};
    std::optional<QString> refusAuDemarrage;
    std::vector<Prevu> resultats;
    std::optional<double> echecA;
    QString texteEchec = QStringLiteral("échec de l'analyse");
    bool finalisationPendante = false;
    Blocage blocage = Blocage::aucun;
    std::shared_ptr<Loquet> loquet = std::make_shared<Loquet>();
    InstallationModele reponseInstallation{InstallationModele::Genre::installe, {}};
    std::optional<QString> equivalenteScript;  // sinon : la langue offerte de même texte
    QString remedeScript;

    // Ce qui s'est passé.
    int demandesDeFormat() const;
    std::vector<QString> rendues() const;
    std::vector<QString> installations() const;
    // Les analyses créées, dans l'ordre.
    std::vector<std::shared_ptr<Journal>> analyses() const;

    bool disponible() const override { return true; }
    std::vector<QString> languesOffertes() const override { return offertes; }
    std::vector<QString> languesInstallees() const override { return installees; }
    std::optional<QString> equivalente(const QString& id) const override;
    std::optional<FormatMoteur> formatVoulu(const QString& id) const override;
    std::unique_ptr<AnalyseMoteur> creerAnalyse(const QString& id) override;
    std::vector<QString> reservees() const override { return reserveesScript; }
    int plafondReservees() const override { return plafond; }
    void rendre(const QString& id) override;
    InstallationModele installer(const QString& id) override;
    QString remede(const QString&) const override { return remedeScript; }

private:
    mutable std::mutex m_;
    mutable int demandesDeFormat_ = 0;
    std::vector<QString> rendues_;
    std::vector<QString> installations_;
    std::vector<std::shared_ptr<Journal>> analyses_;
};

}  // namespace Plateforme
