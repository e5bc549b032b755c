// Les enregistrements servis, par le décodage strict du codec : une réponse
// quelconque se lit ou lève ErreurDecodage, jamais autre chose (ni plantage,
// ni pile épuisée, ni autre exception). Lue une fois, elle passe par chaque
// enregistrement des familles du service et des modèles, lue des octets
// comme de l'arbre de Json::lire : la même issue, le même message d'erreur,
// le même enregistrement réécrit.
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

// Both members are references, so a Lu copies nothing and owns nothing: the bytes and the tree
// must outlive it, and neither may change while it is in use. The two must also describe the same
// input, since essayer compares what comes out of one with what comes out of the other. A tree
// read from other bytes would turn a plain difference of input into a failed check.
struct Lu {
    const QByteArray& octets;
    const Json::Valeur& arbre;
};

// True when a T can be written back to JSON. A type with a compiled codec is judged by an
// encoderJson overload alone, called without qualification and so also looked up in the namespace
// of T; the type_identity argument carries the type. Any other type is judged by
// Json::Codec<T>::encoder. The negation keeps the two routes apart: a compiled codec that only
// decodes does not qualify through the second one. Only the call itself is checked here, not the
// body of the function it would reach.
template <typename T>
concept Reecrivable = (Json::detail::ACodecCompile<T> &&
                       requires(Json::Valeur & v, const T& x) { encoderJson(std::type_identity<T>{}, v, x); }) ||
                      (!Json::detail::ACodecCompile<T> &&
                       requires(Json::Valeur & v, const T& x) { Json::Codec<T>::encoder(v, x); });

// L'enregistrement réécrit (ou seulement « lu »), sinon le message d'erreur.
template <typename T, typename Lire>
std::string issue(Lire lire) {
    // Every expected ending becomes a string, so that two readings compare with a simple ==. The
    // prefixes keep the endings apart: no JSON text begins with « erreur » or « inécrivable », so
    // a failure cannot pass for a rewritten record. The reading is run in here, through the
    // callable, because an exception raised while preparing the argument would miss these
    // handlers.
    try {
        const T x = lire();
        // The branch has to be chosen at compile time: in a template the discarded side is not
        // instantiated, so a type that can only be read still compiles although Json::encoder has
        // nothing to call for it.
        if constexpr (Reecrivable<T>) {
            try {
                // Writing the record back compares two values of T without asking T for an
                // operator==. The comparison sees just what the encoder writes: a field read
                // differently by the two routes shows up here if it reaches the output, and not
                // otherwise.
                return Json::encoder(x).toStdString();
            } catch (const Json::ErreurEncodage& e) {
                // A value can be read and still be refused by the encoder. That is an outcome like
                // the others, not a failure of the target: it passes if both readings end in the
                // same refusal with the same message.
                return std::string("inécrivable : ") + e.what();
            }
        } else {
            // With no encoder, the comparison is weaker: it shows that both routes accepted the
            // input, or that both refused it with the same message, but says nothing of the values
            // read.
            return "lu";
        }
    } catch (const Json::ErreurDecodage& e) {
        // Only ErreurDecodage is turned into text. Neither essayer nor Fuzz::json catches anything
        // around this call, so another exception, std::bad_alloc for instance, leaves the target
        // altogether. Widening this handler to std::exception would hide precisely what the target
        // is meant to reveal.
        return std::string("erreur : ") + e.what();
    }
}

// T appears in no parameter, so each call has to name it; the lambda types passed to issue are
// deduced.
template <typename T>
void essayer(const Lu& lu) {
    // The two calls differ only in the overload of Json::decoder they pick, from the tree already
    // built or from the raw bytes. Messages count as much as success: « erreur : a » on one side
    // and « erreur : b » on the other fails the check, even though both refused the input. A
    // change to the wording or to the order of checks in one route must therefore be made in the
    // other.
    const std::string parLArbre = issue<T>([&] { return Json::decoder<T>(lu.arbre); });
    const std::string parLesOctets = issue<T>([&] { return Json::decoder<T>(lu.octets); });
    Fuzz::exiger(parLArbre == parLesOctets, "les octets ne se lisent pas comme l'arbre");
}

}  // namespace

// Works in three steps: parse the bytes once, check what may follow the value, then hand bytes and
// tree to essayer for each listed type. The later steps rely on the first having succeeded.
void Fuzz::json(const QByteArray& octets) {
    Json::Valeur arbre;
    try {
        // The tree is declared outside the try because it serves until the end of the function.
        // Bytes that are not JSON, such as an object left open, stop here: the types below are
        // tried only on input that parses, so their refusals concern the shape of the value and
        // not its syntax.
        arbre = Json::lire(octets);
    } catch (const Json::ErreurDecodage&) {
        return;
    }
    // Rien ne suit la valeur que des blancs : un octet nul et ce qui vient
    // après sont une erreur, jamais lus comme la fin du texte.
    for (const QByteArray& suite : {QByteArray("\0", 1), QByteArray("\0x", 2), QByteArray(" x")}) {
        // Starts again at false for each suffix, otherwise one refusal would cover for a later
        // suffix that was accepted. With the input 1, the texts tried are 1 then a nul, 1 then a
        // nul and x, and 1 then a space and x. The first two suffixes give their length because a
        // QByteArray built from a bare char pointer stops at the first nul and would be empty,
        // leaving valid input.
        bool refusee = false;
        try {
            Json::lire(octets + suite);
        } catch (const Json::ErreurDecodage&) {
            refusee = true;
        }
        exiger(refusee, "des octets après la valeur acceptés");
    }
    // The counterpart of the loop above: a parser that refused everything after the value would
    // pass that loop but not this line. No try surrounds it, so a refusal leaves the target as an
    // exception, while a different tree fails the check.
    exiger(Json::lire(octets + " \n\t") == arbre, "des blancs après la valeur changent la lecture");
    // Takes the original bytes, without any of the suffixes tried above, and the tree read from
    // those same bytes.
    const Lu v{octets, arbre};
    // Each line stands alone: Lu is passed by const reference and no result is carried over, so
    // the order is free. The value need not suit the type; a refusal is a normal result as long as
    // both routes give the same one. Every line costs two decodings, plus the rewriting where T
    // allows it, for each input that parses. A type without a line here is not tried as the root
    // of an input.
    essayer<API::Decision::Modifications>(v);
    essayer<API::Decision>(v);
    essayer<API::ReglageAuto>(v);
    essayer<API::ReglageCategorie>(v);
    essayer<API::Memories>(v);
    essayer<API::EvenementAppareil::Personne>(v);
    essayer<API::EvenementAppareil>(v);
    essayer<API::DemandeReunion>(v);
    essayer<API::AjoutDeBloc>(v);
    essayer<API::AjoutsDeBlocs>(v);
    essayer<API::DemandeDeRecette>(v);
    essayer<API::NouveauDossierNote>(v);
    essayer<API::DossierCree>(v);
    essayer<API::DossiersRendus>(v);
    essayer<API::DemandeBail>(v);
    essayer<API::RelachePouls>(v);
    essayer<API::DemandeDeCommentaire>(v);
    essayer<API::ModificationDeCommentaire>(v);
    essayer<API::DemandeDeResolution>(v);
    essayer<API::DemandeDAbonnement>(v);
    essayer<API::DemandeDePreferences>(v);
    essayer<API::PatchProfil>(v);
    essayer<API::MotDePasse>(v);
    essayer<API::CorpsSuppression>(v);
    essayer<API::CorpsTransfert>(v);
    essayer<API::Usage>(v);
    essayer<API::DemandeConnexion>(v);
    essayer<API::AdresseConnexion>(v);
    essayer<API::SceauDeFin>(v);
    essayer<API::FinCompte>(v);
    essayer<API::Conversations>(v);
    essayer<API::Rename>(v);
    essayer<API::Troncature>(v);
    essayer<API::SetActive>(v);
    essayer<API::ChoixRejoindre>(v);
    essayer<API::ChoixEspacePropre>(v);
    essayer<API::ChoixEspace>(v);
    essayer<API::NouvelEspace>(v);
    essayer<API::Candidatures>(v);
    essayer<API::TexteDicte>(v);
    essayer<API::EspaceTravail>(v);
    essayer<API::RetraitEntree>(v);
    // A nested type is tried as the root value too. Through the enclosing type alone, an input
    // would first have to satisfy everything read before it, and an earlier refusal would keep its
    // decoder from being reached.
    essayer<API::TypesPii::TypePii>(v);
    essayer<API::TypesPii>(v);
    essayer<API::DemandeAnonymisation>(v);
    essayer<API::ResultatAnonymisation>(v);
    essayer<API::CorpsDeCollage>(v);
    essayer<API::CorpsDeCopie>(v);
    essayer<API::Files>(v);
    essayer<API::DemandeDeLienDeFichier>(v);
    essayer<API::ImageDeposee>(v);
    essayer<API::PageDeLecture>(v);
    essayer<API::NouvelleNote>(v);
    essayer<API::NoteCreee>(v);
    essayer<API::CorpsNote>(v);
    essayer<API::VersionRendue>(v);
    essayer<API::CorpsMiseEnPage>(v);
    essayer<API::IconeRendue>(v);
    essayer<API::ValeursServies>(v);
    essayer<API::CibleEnvoyee>(v);
    essayer<API::DemandeDePartage>(v);
    essayer<API::DemandeDeRole>(v);
    essayer<API::DemandeDeReglages>(v);
    essayer<API::DemandeDeLienPublic>(v);
    essayer<API::NoteCopiee>(v);
    essayer<API::ListePersonnalites>(v);
    essayer<API::ChampsPersonnalite>(v);
    essayer<API::PersonnaliteCreee>(v);
    essayer<API::EcrirePrompt>(v);
    essayer<API::EcrireConsigne>(v);
    essayer<API::EcrireCharte>(v);
    essayer<API::Projets>(v);
    essayer<API::NouveauProjet>(v);
    essayer<API::ProjetCree>(v);
    essayer<API::NouveauDocument>(v);
    essayer<API::DocumentCree>(v);
    essayer<API::TexteDocument>(v);
    essayer<API::NouveauFait>(v);
    essayer<API::PatchFait>(v);
    essayer<API::PartageProjet>(v);
    essayer<API::Transfert>(v);
    essayer<API::PageDocuments>(v);
    essayer<API::PageConversationsProjet>(v);
    essayer<API::MembresProjet>(v);
    essayer<API::AccuseDeReleves>(v);
    essayer<API::RenommageLocuteur>(v);
    essayer<API::ChoixBeta>(v);
    essayer<API::CorpsAccordIA>(v);
    essayer<API::CorpsGesteDeCommunication>(v);
    essayer<API::TriRecherche>(v);
    essayer<API::DemandeRecherche>(v);
    essayer<API::DemandeFacettes>(v);
    essayer<API::SegmentReunion>(v);
    essayer<API::DepotReunion::TypeAudio>(v);
    essayer<API::DepotReunion>(v);
    essayer<API::ReunionDeposee>(v);
    essayer<API::EtatReunion>(v);
    essayer<API::FinServeur>(v);
    essayer<API::DemandeSynthese>(v);
    essayer<API::RetoucheSynthese>(v);
    essayer<API::DemandeDeCopie>(v);
    essayer<API::TurnPart>(v);
    essayer<API::TurnMessage>(v);
    essayer<API::RefAncre>(v);
    essayer<API::RecetteDemandee>(v);
    essayer<API::TurnBody>(v);
    essayer<API::Queued>(v);
    // From here on the types are named without API::. They go through the same template and the
    // same comparison.
    essayer<PendingActionCta>(v);
    essayer<PendingResultView>(v);
    essayer<ActionEnAttente::Resume::Detail>(v);
    essayer<ActionEnAttente::Resume>(v);
    essayer<ActionEnAttente::SuiviAdmin>(v);
    essayer<Resource>(v);
    essayer<Prefs>(v);
    essayer<Boot::Org>(v);
    essayer<Boot::Resources>(v);
    essayer<Boot::Project>(v);
    essayer<Boot>(v);
    essayer<PaletteLivrable>(v);
    essayer<ChartePosee::Entete>(v);
    essayer<ChartePosee::PiedDePage>(v);
    essayer<ChartePosee>(v);
    essayer<CharteResolue::PaletteResolue>(v);
    essayer<CharteResolue>(v);
    essayer<CharteLivrables>(v);
    essayer<ChatModel>(v);
    essayer<ConversationSummary>(v);
    essayer<ContextUsage>(v);
    essayer<ConversationDetail::Extras>(v);
    essayer<ConversationDetail>(v);
    essayer<EntreeEspace>(v);
    essayer<Espaces::Espace>(v);
    essayer<Espaces>(v);
    essayer<GeneratedFile>(v);
    essayer<FeuilleApercu>(v);
    essayer<DiapoApercu>(v);
    essayer<ApercuFichier>(v);
    essayer<VueRepriseDeFichier>(v);
    essayer<Empreinte>(v);
    essayer<Citation>(v);
    essayer<PieceJointeMessage>(v);
    essayer<RunStatus>(v);
    essayer<Message>(v);
    essayer<Organization>(v);
    essayer<Candidature>(v);
    essayer<Personality>(v);
    essayer<MemoryEntry>(v);
    essayer<FaitMemoire>(v);
    essayer<PromptPersonnel>(v);
    essayer<UsagePersonnel>(v);
    essayer<AccesMcp>(v);
    essayer<Profil>(v);
    essayer<Projet>(v);
    essayer<MembreProjet>(v);
    essayer<CandidatProjet>(v);
    essayer<ConversationProjet>(v);
    essayer<DocumentProjet>(v);
    essayer<ContenuDocument>(v);
    essayer<ActiviteProjet>(v);
    essayer<ProjetVue::Stats>(v);
    essayer<ProjetVue::Conversations>(v);
    essayer<ProjetVue::FaitResume>(v);
    essayer<ProjetVue>(v);
    essayer<NoteAnnexe>(v);
    essayer<AnnexeNote>(v);
    essayer<MiseEnPageTableau>(v);
    essayer<TourReunion>(v);
    essayer<SessionReunion>(v);
    essayer<MiseEnPageReunion>(v);
    essayer<MiseEnPageNote>(v);
    essayer<BailInfo>(v);
    essayer<PriseDeBail>(v);
    essayer<PageDeNote>(v);
    essayer<NoteDetail>(v);
    essayer<VueEvenementDeNote::Personne>(v);
    essayer<VueEvenementDeNote::Participant>(v);
    essayer<VueEvenementDeNote>(v);
    essayer<PartageDeNote>(v);
    essayer<ProprietaireDeNote>(v);
    essayer<EmpreinteSynthese>(v);
    essayer<SyntheseNote>(v);
    essayer<OptionsSynthese>(v);
    essayer<ActionSynthese>(v);
    essayer<ResumeNote>(v);
    essayer<DossierListe>(v);
    essayer<CheminDossier>(v);
    essayer<FiltreDeNotes>(v);
    essayer<VueNotes>(v);
    essayer<AccesDeNote>(v);
    essayer<CommentairesDeNote>(v);
    essayer<ProjetDeNote>(v);
    essayer<InstantQuiParle>(v);
    essayer<ChronologieQuiParle>(v);
    essayer<VueBeta::Releves>(v);
    essayer<VueBeta>(v);
    essayer<SegmentRecherche>(v);
    essayer<AvanceeRecherche>(v);
    essayer<DocumentTrouve>(v);
    essayer<SourceRecherche>(v);
    essayer<ResultatsRecherche>(v);
    essayer<FacettesRecherche::Facette::Valeur>(v);
    essayer<FacettesRecherche::Facette>(v);
    essayer<FacettesRecherche>(v);
    essayer<FiltreFacette>(v);
    essayer<ApercuDocument>(v);
    essayer<SourceKb>(v);
    essayer<CorpsDeSonde>(v);
    essayer<OutilVu>(v);
    essayer<CorpsDeServeur>(v);
    essayer<AcceptationDOutil>(v);
    essayer<ReglageDOutil>(v);
    essayer<CorpsDeReglage>(v);
    essayer<VueOutil::Proposition>(v);
    essayer<VueOutil::Acceptation>(v);
    essayer<VueOutil>(v);
    essayer<VueGroupe>(v);
    essayer<VueComportement>(v);
    essayer<VueChampDeMode>(v);
    essayer<VueMode>(v);
    essayer<ConfirmationDeModification>(v);
    essayer<VueConsequences::DuMode>(v);
    essayer<VueConsequences>(v);
    essayer<VueMonServeur::Connexion>(v);
    essayer<VueMonServeur>(v);
    essayer<VueServeurInerte>(v);
    essayer<VueInertes>(v);
    essayer<VueMesServeurs::Limites>(v);
    essayer<VueMesServeurs>(v);
    essayer<VueSonde::Emetteur>(v);
    essayer<VueSonde::Documentation>(v);
    essayer<VueSonde>(v);
    essayer<TourServi>(v);
    essayer<SeparateurServi>(v);
    essayer<ActivityItem::Param>(v);
    essayer<ActivityItem::Block>(v);
    essayer<ActivityItem::WebResult>(v);
    essayer<ActivityItem::KbResult>(v);
    essayer<ActivityItem::Sites::Site>(v);
    essayer<ActivityItem::Sites>(v);
    essayer<ActivityItem>(v);
    essayer<ActivityGesture>(v);
    essayer<ActivityGroup>(v);
    essayer<ActivityPlan::Step>(v);
    essayer<ActivityPlan>(v);
    essayer<ActivityView>(v);
    essayer<SuiteDAvis>(v);
    essayer<ConsigneDeSynthese>(v);
    essayer<CorpsLectureAcademie>(v);
    essayer<InvitationDAccueil>(v);
    essayer<FenetreDAgenda>(v);
    essayer<EvenementDAccueil>(v);
    essayer<JourDAccueil>(v);
    essayer<AgendaDAccueil>(v);
    essayer<NoteDAccueil>(v);
    essayer<DiscussionDAccueil>(v);
    essayer<ProjetDAccueil>(v);
    essayer<SuggestionDAccueil>(v);
    essayer<VueAccueil::Vides>(v);
    essayer<VueAccueil>(v);
    essayer<VueParticipant>(v);
    essayer<VueReunion>(v);
    essayer<VueAgenda>(v);
    essayer<VueCapacite>(v);
    essayer<VueCompte>(v);
    essayer<VueComptes>(v);
    essayer<ServiceCompte>(v);
    essayer<RessourceCompte>(v);
    essayer<CibleDeConnecteur>(v);
    essayer<VueLigneDeConnecteur::Action>(v);
    essayer<VueLigneDeConnecteur>(v);
    essayer<VueEntreeDeCatalogue>(v);
    essayer<VueConnecteurs::Onglet>(v);
    essayer<VueConnecteurs::Colonnes>(v);
    essayer<VueConnecteurs::Ajout::Personnalise>(v);
    essayer<VueConnecteurs::Ajout>(v);
    essayer<VueConnecteurs::Categorie>(v);
    essayer<VueConnecteurs::Catalogue>(v);
    essayer<VueConnecteurs>(v);
    essayer<IconesDeConnecteurs::Trace>(v);
    essayer<IconesDeConnecteurs::Icone>(v);
    essayer<IconesDeConnecteurs>(v);
    essayer<VueMesureDUsage>(v);
    // Only the nested Corps is the T here; the enclosing MesureDUsage just supplies the scope of
    // the name.
    essayer<MesureDUsage::Corps>(v);
    essayer<ReglageDAgenda>(v);
    essayer<AgendaAffichable>(v);
    essayer<BlocDAgendas>(v);
    essayer<VuePreferencesDAgenda>(v);
    essayer<AgendaRegle>(v);
    essayer<BlocageDeSuppression>(v);
    essayer<VueSuppression>(v);
    essayer<OrganisationDuTransfert>(v);
    essayer<BlocageDuTransfert>(v);
}
