# The program's layers, lowest first (see cmake/VexloApp.cmake). The features share one layer:
# they never link each other; WorkoutScreen is the workout feature's screen side, and the
# readiness questionnaire belongs to the profile (it shares the profile's editors).
vexlo_app_layer(Domain)
vexlo_app_layer(Analytics)
vexlo_app_layer(UseCases)
vexlo_app_layer(Components)
# The calendar picker sits below the features: the profile places it, and features never link each
# other.
vexlo_app_layer(Calendar)
vexlo_app_layer(Workout WorkoutScreen:Workout Devices Catalogue History Profile Questionnaire:Profile Settings
  Dashboard Connections)
vexlo_app_layer(Containers)
vexlo_app_layer(Shell)
