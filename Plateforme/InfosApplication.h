#pragma once
// Ce que le paquet de l'application dit d'elle-même : sa version affichée et
// son numéro de construction (vides quand inconnus).

#include <QtCore/QString>

namespace Plateforme {

class InfosApplication {
public:
    virtual ~InfosApplication() = default;
    virtual QString version() const = 0;
    virtual QString construction() const = 0;

    static InfosApplication& courantes();
    static void installer(InfosApplication* infos);
};

// Les valeurs gravées à la construction (version du projet, numéro fourni
// par QUOREL_CONSTRUCTION au moment de configurer).
class InfosApplicationCompilees final : public InfosApplication {
public:
    QString version() const override;
    QString construction() const override;
};

class InfosApplicationFixes final : public InfosApplication {
public:
    InfosApplicationFixes(QString version, QString construction)
        : version_(std::move(version)), construction_(std::move(construction)) {}
    QString version() const override { return version_; }
    QString construction() const override { return construction_; }

private:
    QString version_;
    QString construction_;
};

}  // namespace Plateforme
