// Le corps d'un refus du service : la file d'attente qu'il porte (le refus
// d'une question pendant une réponse en cours) et le texte de l'erreur. Un
// corps quelconque, même imbriqué sans fin, se lit sans rompre ni épuiser la
// pile ; une file lue est celle de l'objet du corps ; un corps qui n'est pas un
// objet JSON n'est jamais montré.
#include "Core/API/APIError.h"
#include "Core/Json/Json.h"
#include "Core/Modeles/VuesServies/ActivityView.h"
#include "tests/fuzz/Cibles.h"

void Fuzz::refus(const QByteArray& octets) {
    const APIError erreur = APIError::http(409, texte(octets));
    const QString rogne = erreur.corps().trimmed();
    const auto objet = Json::essayerDeLire(rogne.toUtf8());
    const bool estObjet = rogne.startsWith(u'{') && objet && objet->is_object();
    const auto file = VueDeLAttente::duRefus(erreur.corps());
    const auto liste = estObjet ? objet->find("enAttente") : Json::Valeur::const_iterator{};
    const bool porteUneFile = estObjet && liste != objet->end() && liste->is_array();
    exiger(file.has_value() == porteUneFile, "une file lue hors d'un objet qui en porte une, ou manquée");
    if (file && porteUneFile)
        exiger(static_cast<std::size_t>(file->size()) == liste->size(),
               "une file d'une autre longueur que celle du corps");
    const QString montre = erreur.errorDescription();
    exiger(estObjet || montre == u"Erreur 409", "un corps qui n'est pas un objet JSON montré à l'utilisateur");
    exiger(!montre.isEmpty(), "une erreur sans texte");
}
