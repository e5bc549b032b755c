#include "UI/Partage/FeuilleDePartage.h"

#include "UI/Composants/Dialogues.h"
#include "UI/Editeur/ContenuDeFeuille.h"

FeuilleDePartage::FeuilleDePartage(QString noteId, std::optional<QString> jeton, QWidget* parent)
    : FeuilleQuorel(titre, sousTitre, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                    TailleDeFeuille::moyenne, true, Detentes{Detente::grande()}, contenuDeFeuille(), parent),
      noteId_(std::move(noteId)),
      jeton_(std::move(jeton)) {
    setObjectName(QStringLiteral("feuilleDePartage"));
}

FeuilleLiee* feuilleDePartage(QWidget* vue, Liaison<bool>& ouverte, std::function<QString()> noteId,
                              std::function<std::optional<QString>()> jeton) {
    return feuilleTantQue(vue, ouverte, [noteId = std::move(noteId), jeton = std::move(jeton)]() -> FeuilleDeDialogue* {
        return new FeuilleDePartage(noteId ? noteId() : QString(), jeton ? jeton() : std::nullopt);
    });
}
