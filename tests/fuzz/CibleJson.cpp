// Les enregistrements servis, par le décodage strict du codec : une réponse
// quelconque se lit ou lève ErreurDecodage, jamais autre chose (ni plantage,
// ni pile épuisée, ni autre exception). Lue une fois, elle passe par chaque
// enregistrement des familles du service et des modèles.
#include "Core/API/Familles/Actions.h"
#include "Core/API/Familles/AgendaDeNote.h"
#include "Core/API/Familles/Arborescence.h"
#include "Core/API/Familles/Bail.h"
#include "Core/API/Familles/Collaboration.h"
#include "Core/API/Familles/Commentaires.h"
#include "Core/API/Familles/Compte.h"
#include "Core/API/Familles/ComptesConnectes.h"
#include "Core/API/Familles/Conversations.h"
#include "Core/API/Familles/Demarrage.h"
#include "Core/API/Familles/Dictee.h"
#include "Core/API/Familles/EspaceDeTravail.h"
#include "Core/API/Familles/FichiersAssistant.h"
#include "Core/API/Familles/FichiersDeNote.h"
#include "Core/API/Familles/Notes.h"
#include "Core/API/Familles/Partage.h"
#include "Core/API/Familles/Personnalites.h"
#include "Core/API/Familles/Projets.h"
#include "Core/API/Familles/QuiParle.h"
#include "Core/API/Familles/Rapports.h"
#include "Core/API/Familles/Recherche.h"
#include "Core/API/Familles/Reunions.h"
#include "Core/API/Familles/ServeursMcp.h"
#include "Core/API/Familles/Synthese.h"
#include "Core/API/Familles/Tour.h"
#include "Core/Modeles/Models/ActionEnAttente.h"
#include "Core/Modeles/Models/Boot.h"
#include "Core/Modeles/Models/CharteLivrables.h"
#include "Core/Modeles/Models/ChatModel.h"
#include "Core/Modeles/Models/Conversation.h"
#include "Core/Modeles/Models/EntreeEspace.h"
#include "Core/Modeles/Models/Espaces.h"
#include "Core/Modeles/Models/GeneratedFile.h"
#include "Core/Modeles/Models/Message.h"
#include "Core/Modeles/Models/Organization.h"
#include "Core/Modeles/Models/Personality.h"
#include "Core/Modeles/Models/Profil.h"
#include "Core/Modeles/Models/Projet.h"
#include "Core/Modeles/Notes/EntreeSommaire.h"
#include "Core/Modeles/Notes/MiseEnPageNote.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"
#include "Core/Modeles/Notes/SyntheseNote.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "Core/Modeles/QuiParle/ChronologieQuiParle.h"
#include "Core/Modeles/QuiParle/VueBeta.h"
#include "Core/Modeles/Recherche/RechercheGlobale.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"
#include "Core/Modeles/Recherche/SourceKb.h"
#include "Core/Modeles/ServeursMcp/CorpsDeServeur.h"
#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"
#include "Core/Modeles/Transcription/TranscriptionServie.h"
#include "Core/Modeles/VuesServies/ActivityView.h"
#include "Core/Modeles/VuesServies/ConsigneDeSynthese.h"
#include "Core/Modeles/VuesServies/VueAcademie.h"
#include "Core/Modeles/VuesServies/VueAccueil.h"
#include "Core/Modeles/VuesServies/VueAgenda.h"
#include "Core/Modeles/VuesServies/VueComptes.h"
#include "Core/Modeles/VuesServies/VueConnecteurs.h"
#include "Core/Modeles/VuesServies/VueMesureDUsage.h"
#include "Core/Modeles/VuesServies/VuePreferencesDAgenda.h"
#include "Core/Modeles/VuesServies/VueSuppression.h"
#include "Core/Modeles/VuesServies/VueTransfert.h"
#include "tests/fuzz/Cibles.h"

namespace {

template <typename... T>
void essayer(const Json::Valeur& v) {
    (
        [&] {
            try {
                (void)Json::decoder<T>(v);
            } catch (const Json::ErreurDecodage&) {
            }
        }(),
        ...);
}

}  // namespace

void Fuzz::json(const QByteArray& octets) {
    Json::Valeur v;
    try {
        v = Json::lire(octets);
    } catch (const Json::ErreurDecodage&) {
        return;
    }
    essayer<API::Decision::Modifications, API::Decision, API::ReglageAuto, API::ReglageCategorie, API::Memories,
            API::EvenementAppareil::Personne, API::EvenementAppareil, API::DemandeReunion, API::AjoutDeBloc,
            API::AjoutsDeBlocs, API::DemandeDeRecette, API::NouveauDossierNote, API::DossierCree, API::DossiersRendus,
            API::DemandeBail, API::RelachePouls, API::DemandeDeCommentaire, API::ModificationDeCommentaire,
            API::DemandeDeResolution, API::DemandeDAbonnement, API::DemandeDePreferences, API::PatchProfil,
            API::MotDePasse, API::CorpsSuppression, API::CorpsTransfert, API::Usage, API::DemandeConnexion,
            API::AdresseConnexion, API::SceauDeFin, API::FinCompte, API::Conversations, API::Rename, API::Troncature,
            API::SetActive, API::ChoixRejoindre, API::ChoixEspacePropre, API::ChoixEspace, API::NouvelEspace,
            API::Candidatures, API::TexteDicte, API::EspaceTravail, API::RetraitEntree, API::TypesPii::TypePii,
            API::TypesPii, API::DemandeAnonymisation, API::ResultatAnonymisation, API::CorpsDeCollage,
            API::CorpsDeCopie, API::Files, API::DemandeDeLienDeFichier, API::ImageDeposee, API::PageDeLecture,
            API::NouvelleNote, API::NoteCreee, API::CorpsNote, API::VersionRendue, API::CorpsMiseEnPage,
            API::IconeRendue, API::ValeursServies, API::CibleEnvoyee, API::DemandeDePartage, API::DemandeDeRole,
            API::DemandeDeReglages, API::DemandeDeLienPublic, API::NoteCopiee, API::ListePersonnalites,
            API::ChampsPersonnalite, API::PersonnaliteCreee, API::EcrirePrompt, API::EcrireConsigne, API::EcrireCharte,
            API::Projets, API::NouveauProjet, API::ProjetCree, API::NouveauDocument, API::DocumentCree,
            API::TexteDocument, API::NouveauFait, API::PatchFait, API::PartageProjet, API::Transfert,
            API::PageDocuments, API::PageConversationsProjet, API::MembresProjet, API::AccuseDeReleves,
            API::RenommageLocuteur, API::ChoixBeta, API::CorpsAccordIA, API::CorpsGesteDeCommunication,
            API::TriRecherche, API::DemandeRecherche, API::DemandeFacettes, API::SegmentReunion,
            API::DepotReunion::TypeAudio, API::DepotReunion, API::ReunionDeposee, API::EtatReunion, API::FinServeur,
            API::DemandeSynthese, API::RetoucheSynthese, API::DemandeDeCopie, API::TurnPart, API::TurnMessage,
            API::RefAncre, API::RecetteDemandee, API::TurnBody, API::Queued, PendingActionCta, PendingResultView,
            ActionEnAttente::Resume::Detail, ActionEnAttente::Resume, ActionEnAttente::SuiviAdmin, Resource, Prefs,
            Boot::Org, Boot::Resources, Boot::Project, Boot, PaletteLivrable, ChartePosee::Entete,
            ChartePosee::PiedDePage, ChartePosee, CharteResolue::PaletteResolue, CharteResolue, CharteLivrables,
            ChatModel, ConversationSummary, ContextUsage, ConversationDetail::Extras, ConversationDetail, EntreeEspace,
            Espaces::Espace, Espaces, GeneratedFile, FeuilleApercu, DiapoApercu, ApercuFichier, VueRepriseDeFichier,
            Empreinte, Citation, PieceJointeMessage, RunStatus, Message, Organization, Candidature, Personality,
            MemoryEntry, FaitMemoire, PromptPersonnel, UsagePersonnel, AccesMcp, Profil, Projet, MembreProjet,
            CandidatProjet, ConversationProjet, DocumentProjet, ContenuDocument, ActiviteProjet, ProjetVue::Stats,
            ProjetVue::Conversations, ProjetVue::FaitResume, ProjetVue, NoteAnnexe, AnnexeNote, MiseEnPageTableau,
            TourReunion, SessionReunion, MiseEnPageReunion, MiseEnPageNote, BailInfo, PriseDeBail, PageDeNote,
            NoteDetail, VueEvenementDeNote::Personne, VueEvenementDeNote::Participant, VueEvenementDeNote,
            PartageDeNote, ProprietaireDeNote, EmpreinteSynthese, SyntheseNote, OptionsSynthese, ActionSynthese,
            ResumeNote, DossierListe, CheminDossier, FiltreDeNotes, VueNotes, AccesDeNote, CommentairesDeNote,
            ProjetDeNote, InstantQuiParle, ChronologieQuiParle, VueBeta::Releves, VueBeta, SegmentRecherche,
            AvanceeRecherche, DocumentTrouve, SourceRecherche, ResultatsRecherche, FacettesRecherche::Facette::Valeur,
            FacettesRecherche::Facette, FacettesRecherche, FiltreFacette, ApercuDocument, SourceKb, CorpsDeSonde,
            OutilVu, CorpsDeServeur, AcceptationDOutil, ReglageDOutil, CorpsDeReglage, VueOutil::Proposition,
            VueOutil::Acceptation, VueOutil, VueGroupe, VueComportement, VueChampDeMode, VueMode,
            ConfirmationDeModification, VueConsequences::DuMode, VueConsequences, VueMonServeur::Connexion,
            VueMonServeur, VueServeurInerte, VueInertes, VueMesServeurs::Limites, VueMesServeurs, VueSonde::Emetteur,
            VueSonde::Documentation, VueSonde, TourServi, SeparateurServi, ActivityItem::Param, ActivityItem::Block,
            ActivityItem::WebResult, ActivityItem::KbResult, ActivityItem::Sites::Site, ActivityItem::Sites,
            ActivityItem, ActivityGesture, ActivityGroup, ActivityPlan::Step, ActivityPlan, ActivityView, SuiteDAvis,
            ConsigneDeSynthese, CorpsLectureAcademie, InvitationDAccueil, FenetreDAgenda, EvenementDAccueil,
            JourDAccueil, AgendaDAccueil, NoteDAccueil, DiscussionDAccueil, ProjetDAccueil, SuggestionDAccueil,
            VueAccueil::Vides, VueAccueil, VueParticipant, VueReunion, VueAgenda, VueCapacite, VueCompte, VueComptes,
            ServiceCompte, RessourceCompte, CibleDeConnecteur, VueLigneDeConnecteur::Action, VueLigneDeConnecteur,
            VueEntreeDeCatalogue, VueConnecteurs::Onglet, VueConnecteurs::Colonnes, VueConnecteurs::Ajout::Personnalise,
            VueConnecteurs::Ajout, VueConnecteurs::Categorie, VueConnecteurs::Catalogue, VueConnecteurs,
            IconesDeConnecteurs::Trace, IconesDeConnecteurs::Icone, IconesDeConnecteurs, VueMesureDUsage,
            MesureDUsage::Corps, ReglageDAgenda, AgendaAffichable, BlocDAgendas, VuePreferencesDAgenda, AgendaRegle,
            BlocageDeSuppression, VueSuppression, OrganisationDuTransfert, BlocageDuTransfert>(v);
}
