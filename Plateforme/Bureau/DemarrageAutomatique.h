#pragma once
// Ouvrir l'application à l'ouverture de session : une entrée de démarrage
// automatique du bureau ("autostart" sous $XDG_CONFIG_HOME).

#include <QtCore/QString>

#include <optional>

namespace Plateforme {

class DemarrageAutomatique {
public:
    virtual ~DemarrageAutomatique() = default;
    // Inscrit (vrai) ou retire (faux) l'application ; rend le texte de l'échec, rien en cas de succès.
    virtual std::optional<QString> poser(bool actif) = 0;
    virtual bool actif() const = 0;

    static DemarrageAutomatique& courant();
    static void installer(DemarrageAutomatique* demarrage);
};

class DemarrageAutomatiqueXdg final : public DemarrageAutomatique {
public:
    // `dossier` vide : "autostart" du dossier de configuration de l'utilisateur.
    // `programme` : le chemin de l'exécutable lancé par l'entrée.
    explicit DemarrageAutomatiqueXdg(QString programme, QString dossier = {});
    std::optional<QString> poser(bool actif) override;
    bool actif() const override;
    QString chemin() const;

    static inline const QString nomDuFichier = QStringLiteral("fr.quorel.assistant.desktop");

private:
    QString programme_;
    QString dossier_;
};

class DemarrageAutomatiqueDouble final : public DemarrageAutomatique {
public:
    std::optional<QString> poser(bool actif) override;
    bool actif() const override { return actif_; }
    std::optional<QString> refus;  // posé : chaque poser() échoue avec ce texte

private:
    bool actif_ = false;
};

}  // namespace Plateforme
