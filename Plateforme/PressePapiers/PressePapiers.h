#pragma once
// Le presse-papiers du bureau : texte brut ("text/plain"), HTML ("text/html")
// et RTF ("text/rtf", sinon "application/rtf"). L'implémentation Linux est sur
// QClipboard (PressePapiersQt.h) ; la doublure garde tout en mémoire.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace Plateforme {

class PressePapiers {
public:
    virtual ~PressePapiers() = default;

    // Chaque type absent donne nullopt ; présent mais vide, une valeur vide.
    virtual std::optional<QString> texte() const = 0;
    virtual std::optional<QString> html() const = 0;
    virtual std::optional<QByteArray> rtf() const = 0;
    // Remplace tout le contenu par ce texte brut.
    virtual void ecrireTexte(const QString& texte) = 0;

    // Le presse-papiers du processus : la doublure tant qu'aucun autre n'est installé.
    static PressePapiers& courant();
    static void installer(PressePapiers* pressePapiers);
};

class PressePapiersEnMemoire final : public PressePapiers {
public:
    std::optional<QString> texte() const override { return texte_; }
    std::optional<QString> html() const override { return html_; }
    std::optional<QByteArray> rtf() const override { return rtf_; }
    void ecrireTexte(const QString& texte) override;

    // Pose un contenu comme le ferait une autre application.
    void poser(std::optional<QString> texte, std::optional<QString> html = std::nullopt,
               std::optional<QByteArray> rtf = std::nullopt);

private:
    std::optional<QString> texte_;
    std::optional<QString> html_;
    std::optional<QByteArray> rtf_;
};

}  // namespace Plateforme
