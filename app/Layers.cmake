# The program's layers, lowest first (see cmake/VexloApp.cmake). The features share one layer:
# they never link each other; WorkoutScreen is the workout feature's screen side.
vexlo_app_layer(Domain)
vexlo_app_layer(Analytics)
vexlo_app_layer(UseCases)
vexlo_app_layer(Components)
vexlo_app_layer(Workout WorkoutScreen:Workout Devices Catalogue History Settings Dashboard)
vexlo_app_layer(Containers)
vexlo_app_layer(Shell)
