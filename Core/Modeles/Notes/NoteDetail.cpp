#include "Core/Modeles/Notes/NoteDetail.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const BailInfo& b, size_t graine) {
    return Hachage::champs(graine, b.kind, b.holderLabel, b.expiresAt);
}
size_t qHash(const PageDeNote& p, size_t graine) {
    return Hachage::champs(graine, p.id, p.titre, p.icone);
}

bool NoteDetail::aUneTranscription() const {
    if (!annexes)
        return false;
    for (const NoteAnnexe& a : *annexes)
        if (a.kind == u"transcription" && a.chars > 0)
            return true;
    return false;
}

std::optional<BailInfo> NoteDetail::enregistrementAilleurs() const {
    if (!bails)
        return std::nullopt;
    for (const BailInfo& b : *bails)
        if (b.kind == u"enregistrement")
            return b;
    return std::nullopt;
}

namespace {

struct NomDEtat {
    EtatNote etat;
    QStringView texte;
};
constexpr NomDEtat etats[] = {{EtatNote::propre, u"propre"},
                              {EtatNote::modifie, u"modifie"},
                              {EtatNote::enregistrement, u"enregistrement"},
                              {EtatNote::enregistre, u"enregistre"},
                              {EtatNote::echec, u"echec"}};

QSet<QString>& ensemble() {
    static QSet<QString> s;
    return s;
}

}  // namespace

std::optional<EtatNote> etatNoteDepuisTexte(QStringView texte) {
    for (const auto& e : etats)
        if (e.texte == texte)
            return e.etat;
    return std::nullopt;
}

QString texteDEtatNote(EtatNote e) {
    for (const auto& n : etats)
        if (n.etat == e)
            return n.texte.toString();
    return {};
}

namespace NotesSupprimeesIci {

const QSet<QString>& ids() {
    return ensemble();
}
void ajouter(const QString& id) {
    ensemble().insert(id);
}
void retirer(const QString& id) {
    ensemble().remove(id);
}
bool contient(const QString& id) {
    return ensemble().contains(id);
}
bool echecSilencieux(const QString& id, int statut) {
    return (statut == 404 || statut == 403) && contient(id);
}
bool compteCommeEnregistre(const QString& id, int statut) {
    return statut == 404 && contient(id);
}
void vider() {
    ensemble().clear();
}

}  // namespace NotesSupprimeesIci

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(BailInfo)
QUOREL_JSON_CODEC(PriseDeBail)
QUOREL_JSON_CODEC(PageDeNote)
QUOREL_JSON_DECODAGE(NoteDetail)
