// Les enregistrements servis, par le décodage strict du codec : une réponse
// quelconque se lit ou lève ErreurDecodage, jamais autre chose (ni plantage,
// ni pile épuisée, ni autre exception).
#include "Core/Modeles/Models/Conversation.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "tests/fuzz/Cibles.h"

namespace {

template <typename T>
void essayer(const QByteArray& octets) {
    try {
        Json::decoder<T>(octets);
    } catch (const Json::ErreurDecodage&) {
    }
}

}  // namespace

void Fuzz::json(const QByteArray& octets) {
    essayer<NoteDetail>(octets);
    essayer<VueNotes>(octets);
    essayer<ConversationDetail>(octets);
}
