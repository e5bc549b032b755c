#pragma once
// Ce que le programme branche une fois sa fenêtre montrée, jamais avant la
// première image : la couche audio partagée, le registre des applications, le
// vrai enregistreur des réunions posé derrière la couture de l'application,
// les notifications du bureau, la veille des réunions (quand son réglage le
// permet) avec ses panneaux, la lecture des intervenants, et le balayage des
// dictées laissées derrière.

#include <QtCore/QObject>

#include <cstdint>
#include <memory>

class EnregistreurBranche;
class Parlometre;
namespace Captation {
class AutorisationEnregistrement;
class RegistreApplications;
}  // namespace Captation
namespace Enregistrement {
class Enregistreur;
}
namespace Plateforme {
class EntreesBureau;
class NotificationsUtilisateur;
class Son;
class TableProcessus;
}  // namespace Plateforme

class ReunionsDuProgramme final : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::shared_ptr<Plateforme::Son> son;                                 // PipeWire sans
        std::shared_ptr<Plateforme::NotificationsUtilisateur> notifications;  // celles du bureau sans
        std::shared_ptr<Plateforme::TableProcessus> table;                    // /proc sans
        std::shared_ptr<Plateforme::EntreesBureau> entrees;                   // les entrées de bureau sans
        std::int32_t pid = 0;                                                 // le nôtre sans
    };

    ReunionsDuProgramme();
    explicit ReunionsDuProgramme(Options options, QObject* parent = nullptr);
    // Rend la couture, l'enregistreur et les notifications du processus à leur état d'avant.
    ~ReunionsDuProgramme() override;

    // Une fois : le reste des appels ne fait rien.
    void brancher();
    bool branche() const { return enregistreur_ != nullptr; }

    Enregistrement::Enregistreur* enregistreur() const { return enregistreur_.get(); }
    EnregistreurBranche* couture() const { return couture_.get(); }
    Captation::RegistreApplications* registre() const { return registre_.get(); }
    Parlometre* parlometre() const { return parlometre_.get(); }

private:
    Options options_;
    std::unique_ptr<Captation::RegistreApplications> registre_;
    std::unique_ptr<Captation::AutorisationEnregistrement> autorisation_;
    std::unique_ptr<Enregistrement::Enregistreur> enregistreur_;
    std::unique_ptr<EnregistreurBranche> couture_;
    std::unique_ptr<Parlometre> parlometre_;
};
