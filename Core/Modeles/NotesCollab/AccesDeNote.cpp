#include "Core/Modeles/NotesCollab/AccesDeNote.h"

#include "Core/Modeles/Texte/LectureTolerante.h"

void Json::Codec<FichierJoint>::decoder(const Valeur& v, FichierJoint& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    LectureStricte::ouDefaut(v, "url", x.url);
    LectureStricte::ouDefaut(v, "nom", x.nom);
    LectureStricte::ouDefaut(v, "libelle", x.libelle);
    LectureStricte::optionnel(v, "mention", x.mention);
    if (x.mention && x.mention->isEmpty())
        x.mention.reset();
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(AccesDeNote)
QUOREL_JSON_CODEC(CommentairesDeNote)
QUOREL_JSON_CODEC(ProjetDeNote)
